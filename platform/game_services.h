// The local-user sign-in and leaderboard service. Both requests complete later, on the main
// thread, through their completion callbacks.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/engine/main_thread.h"
#include "platform/services.h"

namespace paw {

struct SignInResult {
  bool success = false;
  std::string userName;
  std::string userId;
  bool underage = false;
};

class IGameServices {
 public:
  virtual ~IGameServices() = default;
  virtual bool IsSignedIn() const = 0;
  virtual void SignIn(std::function<void(const SignInResult&)> done) = 0;
  /// Reports `score` to the leaderboard `leaderboardId`; `done` receives whether it was taken.
  virtual void ReportScore(std::int64_t score, std::string_view leaderboardId,
                           std::function<void(bool success)> done) = 0;
};

/// What the game calls. Without an installed service nobody is signed in and every request
/// fails, reported through its callback in the next frame like any other failure.
class GameServices {
 public:
  static bool IsSignedIn() {
    auto* service = Services::Find<IGameServices>();
    return service != nullptr && service->IsSignedIn();
  }
  static void SignIn(std::function<void(const SignInResult&)> done) {
    if (auto* service = Services::Find<IGameServices>()) return service->SignIn(std::move(done));
    MainThread::Post([done = std::move(done)] { done(SignInResult{}); });
  }
  static void ReportScore(std::int64_t score, std::string_view leaderboardId,
                          std::function<void(bool success)> done) {
    if (auto* service = Services::Find<IGameServices>())
      return service->ReportScore(score, leaderboardId, std::move(done));
    MainThread::Post([done = std::move(done)] { done(false); });
  }
};

}  // namespace paw
