// Fakes of the outside services for game tests: they record what the game asks and answer
// through the main-thread queue in the next frame (or when the test says), like an SDK.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/analytics.h"
#include "platform/attribution.h"
#include "platform/game_services.h"
#include "platform/notifications.h"
#include "platform/review.h"

namespace paw {

/// Records every call as one line of text: "init", "progression start Stage1 0",
/// "ad show interstitial admob 1".
class FakeAnalytics final : public IAnalytics {
 public:
  void Initialize() override;
  void NewProgressionEvent(ProgressionStatus status, std::string_view progression,
                           int score) override;
  void NewAdEvent(AdAction action, AdType type, std::string_view sdkName,
                  std::string_view placement) override;
  std::vector<std::string> calls;
};

class FakeGameServices final : public IGameServices {
 public:
  bool IsSignedIn() const override { return signedIn; }
  void SignIn(std::function<void(const SignInResult&)> done) override;
  void ReportScore(std::int64_t score, std::string_view leaderboardId,
                   std::function<void(bool success)> done) override;

  bool signedIn = false;
  /// What the next sign-in answers; a success also signs the player in.
  SignInResult signInAnswer{true, "Tom", "42", false};
  bool reportAnswer = true;
  int signInCalls = 0;
  struct Report {
    std::int64_t score;
    std::string leaderboardId;
  };
  std::vector<Report> reports;
};

/// A store whose review requests answer `requestAnswer` in the next frame, unless
/// `holdRequests` is set: then they wait for CompleteRequests. Launches complete in the next
/// frame and are recorded with their ticket.
class FakeReview final : public IReview {
 public:
  std::unique_ptr<IReviewClient> CreateClient() override;
  /// Answers every held request now (through the queue, so in the next frame).
  void CompleteRequests();

  ReviewFlowResult requestAnswer{ReviewErrorCode::NoError, ReviewInfo{77}};
  bool holdRequests = false;
  int clientsCreated = 0;
  int requests = 0;
  std::vector<std::uint64_t> launchedTickets;
  int launchesCompleted = 0;
  std::vector<std::function<void(const ReviewFlowResult&)>> heldRequests;
};

class FakeAttribution final : public IAttribution {
 public:
  void RequestTrackingAuthorization(std::function<void(int status)> done) override;
  int requests = 0;
  int answered = 0;
};

/// Records the channels registered, every call as one line ("send Lorvatek 7200 Come back",
/// with the fire time in local seconds, "cancel all") and what is scheduled now.
class FakeNotifications final : public INotifications {
 public:
  void RegisterChannel(const NotificationChannel& channel) override;
  int SendNotification(const LocalNotificationRequest& notification,
                       std::string_view channelId) override;
  void CancelAllNotifications() override;

  std::vector<NotificationChannel> channels;
  std::vector<std::string> calls;
  std::vector<LocalNotificationRequest> scheduled;
};

class TestClock;

/// Installs the fakes in the current runtime's services, with a test clock standing at
/// 2025-01-15T09:00:00Z, and keeps pointers to them (owned by the runtime, so they live
/// until it is destroyed).
struct FakeServices {
  FakeServices();
  FakeAnalytics* analytics;
  FakeGameServices* gameServices;
  FakeReview* review;
  FakeAttribution* attribution;
  FakeNotifications* notifications;
  TestClock* clock;
};

}  // namespace paw
