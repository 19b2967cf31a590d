// TraceWriter: the trace of a run, JSON lines such as
//   {"frame":0,"t":0.0,"ev":"scene","name":"Sandbox"}
//   {"frame":1,"t":0.0167,"ev":"log","level":"info","msg":"..."}
// It records by watching: scene loads through the runtime's observers, log lines through a
// log sink; the store decorator adds "flush" events and pushes the lines to the file at every
// flush, so a killed run's trace reaches its last commit. Game code knows nothing of it.
#pragma once

#include <concepts>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/trace_line.h"
#include "engine/runtime.h"

namespace paw {

class TraceWriter final : public RuntimeObserver {
 public:
  /// Creates (or empties) the file; throws UsageError when it cannot be written. Log lines
  /// are recorded from here on.
  explicit TraceWriter(std::filesystem::path file);
  ~TraceWriter() override;
  TraceWriter(const TraceWriter&) = delete;
  TraceWriter& operator=(const TraceWriter&) = delete;

  /// Writes one event: "frame" and "t" of the current frame, "ev", then the fields `fields`
  /// adds to the line, in order. The line is kept from event to event, so a steady stream of
  /// events allocates nothing.
  template <std::invocable<TraceLine&> Fields>
  void Write(std::string_view ev, Fields&& fields) {
    if (error_) return;
    TraceLine& line = BeginLine(ev);
    std::forward<Fields>(fields)(line);
    EndLine(line);
  }
  /// The same with the fields of a JSON object, in its order.
  void Write(std::string_view ev, const nlohmann::ordered_json& fields);
  /// An event of no fields of its own.
  void Write(std::string_view ev);
  /// Pushes buffered lines to the file.
  void Flush();
  /// Events written so far.
  std::uint64_t linesWritten() const { return linesWritten_; }

  /// Set once a write failed (a full disk, a device that refuses): the one-line reason. The
  /// trace writes nothing more after that; the run goes on and reports it at the end.
  const std::optional<std::string>& error() const { return error_; }

  /// Writes the "scene" event: the name, then what the scene details add.
  void OnSceneLoaded(std::string_view name) override;
  /// Adds fields to every later "scene" event, read from the scene just woken (the stage's
  /// level and opponent); empty: the name alone.
  void SetSceneDetails(std::function<void(nlohmann::ordered_json&)> details);

 private:
  TraceLine& BeginLine(std::string_view ev);
  void EndLine(TraceLine& line);
  void Failed(int errorNumber);

  std::filesystem::path file_;
  std::FILE* out_ = nullptr;
  std::optional<std::string> error_;
  int logSink_ = -1;
  std::uint64_t linesWritten_ = 0;
  std::function<void(nlohmann::ordered_json&)> sceneDetails_;
  // The lines being written: one, or more while an event is written in the middle of
  // another (a log line said as fields are read).
  std::vector<std::unique_ptr<TraceLine>> lines_;
  size_t linesOpen_ = 0;
  // "frame" and "t" of the frame of the last event, the opening of its lines.
  TraceLine opening_;
  bool openingMade_ = false;
  int openingFrame_ = 0;
  std::uint32_t openingTime_ = 0;  // the float's bits
};

}  // namespace paw
