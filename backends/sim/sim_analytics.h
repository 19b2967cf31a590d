// SimAnalytics: the desktop's game analytics SDK. Events are appended as JSON lines to the
// analytics log of the data folder, each with a time stamp and the run's session id. The log
// is rotated at a size limit (analytics.jsonl.1, .2, ... keeping a few generations); a log
// that is not a regular file (a link, a pipe) is moved aside as damaged and a new one begun. The
// SDK's keys are held only to check their shape; they never reach the log, the file or an
// observer.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/analytics.h"

namespace paw {

class SimAnalytics final : public IAnalytics {
 public:
  struct Options {
    std::filesystem::path file;          ///< usually <data>/analytics.jsonl
    std::string gameKey;                 ///< empty, or 32 hex digits
    std::string secretKey;               ///< empty, or 40 hex digits
    bool fail = false;                   ///< initialisation fails, as without a network
    int delayFrames = 2;                 ///< frames until initialisation completes
    std::size_t rotateBytes = 1u << 20;  ///< a longer log is rotated before the next event
    int keptGenerations = 3;             ///< rotated logs kept beside the current one
  };
  /// Sees every event the game sends, as the fields of its record (no time, session or key).
  using Observer = std::function<void(const nlohmann::ordered_json& event)>;

  explicit SimAnalytics(Options options);
  /// Events still held for an initialisation that would have succeeded are written out, as
  /// an SDK keeps its queue when the application ends.
  ~SimAnalytics() override;
  SimAnalytics(const SimAnalytics&) = delete;
  SimAnalytics& operator=(const SimAnalytics&) = delete;

  void Initialize() override;
  void NewProgressionEvent(ProgressionStatus status, std::string_view progression,
                           int score) override;
  void NewAdEvent(AdAction action, AdType type, std::string_view sdkName,
                  std::string_view placement) override;

  void SetObserver(Observer observer) { observer_ = std::move(observer); }
  const std::string& sessionId() const { return sessionId_; }

  enum class Phase { NotInitialized, Initializing, Ready, Failed };
  Phase phase() const { return state_->phase; }

 private:
  struct State {
    Phase phase = Phase::NotInitialized;
    std::vector<nlohmann::ordered_json> held;
  };
  void Send(nlohmann::ordered_json event);
  void CompleteInitialization();
  /// Why the keys cannot be used, or empty when they can. Names the setting, never the value.
  std::string KeyProblem() const;
  void Write(const nlohmann::ordered_json& event);
  /// Opens the log, moving aside what is in its place when that is not a regular file.
  bool OpenLog();
  /// Moves a full log to generation 1, shifting the older ones and dropping the oldest.
  void Rotate();
  void CloseLog();

  Options options_;
  std::string sessionId_;
  std::shared_ptr<State> state_ = std::make_shared<State>();
  Observer observer_;
  int out_ = -1;
  std::size_t written_ = 0;
  std::int64_t sequence_ = 0;
  bool writeFailed_ = false;
};

}  // namespace paw
