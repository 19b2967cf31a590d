// SimGameServices: the desktop's sign-in and leaderboard service. The local profile (a user
// name from the settings and an id made once) and the reported scores live in tables of
// their own in the save database, beside the save store's table, which this class never
// touches.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/game_services.h"

struct sqlite3;

namespace paw {

class SimGameServices final : public IGameServices {
 public:
  struct Options {
    std::filesystem::path database;  ///< usually <data>/save.db
    std::string userName;
    bool underage = false;
    bool signInFails = false;  ///< every sign-in completes with a failure
    bool reportFails = false;  ///< every score report completes with a failure
    int delayFrames = 3;       ///< frames until a request completes
  };

  /// Opens its own connection to `options.database` at the first request, so the save store
  /// opens and checks the file first. A database that cannot be used is logged once;
  /// sign-ins and reports then fail through their callbacks.
  explicit SimGameServices(Options options);
  ~SimGameServices() override;
  SimGameServices(const SimGameServices&) = delete;
  SimGameServices& operator=(const SimGameServices&) = delete;

  bool IsSignedIn() const override { return state_->signedIn; }
  void SignIn(std::function<void(const SignInResult&)> done) override;
  /// Fails when nobody is signed in or the leaderboard id is empty. The leaderboard keeps
  /// each player's best score, as a store's leaderboard does.
  void ReportScore(std::int64_t score, std::string_view leaderboardId,
                   std::function<void(bool success)> done) override;

  /// The player's best score on `leaderboardId`, if one was reported.
  std::optional<std::int64_t> BestScore(std::string_view leaderboardId) const;

 private:
  struct State {
    bool signedIn = false;
    std::string userId;
  };
  /// True when the connection is open (opening it now if need be).
  bool OpenDatabase();
  /// The profile's id, made and stored on first use; empty when the database fails.
  std::string ProfileId();
  bool StoreScore(std::int64_t score, const std::string& leaderboardId);
  void LogDatabaseError(const std::string& doing) const;

  Options options_;
  sqlite3* db_ = nullptr;
  bool openFailed_ = false;
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace paw
