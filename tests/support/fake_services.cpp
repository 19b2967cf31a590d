// The fakes answer through MainThread::Post, so a test sees each answer one frame later.
#include "tests/support/fake_services.h"

#include <utility>

#include "backends/sim/test_clock.h"
#include "platform/engine/main_thread.h"

namespace paw {

// All calls share one list, so a test can also check that initialization came before the first
// event.
void FakeAnalytics::Initialize() {
  calls.emplace_back("init");
}

void FakeAnalytics::NewProgressionEvent(ProgressionStatus status, std::string_view progression,
                                        int score) {
  calls.push_back("progression " + std::string(ToString(status)) + " " + std::string(progression) +
                  " " + std::to_string(score));
}

void FakeAnalytics::NewAdEvent(AdAction action, AdType type, std::string_view sdkName,
                               std::string_view placement) {
  calls.push_back("ad " + std::string(ToString(action)) + " " + std::string(ToString(type)) + " " +
                  std::string(sdkName) + " " + std::string(placement));
}

// The count rises at once, but the answer is read when the posted task runs, so a test may still
// change signInAnswer after the request.
void FakeGameServices::SignIn(std::function<void(const SignInResult&)> done) {
  ++signInCalls;
  MainThread::Post([this, done = std::move(done)] {
    // Set before `done` runs, so a callback that asks IsSignedIn already sees true. A failed
    // answer leaves the flag as it was.
    if (signInAnswer.success) signedIn = true;
    done(signInAnswer);
  });
}

void FakeGameServices::ReportScore(std::int64_t score, std::string_view leaderboardId,
                                   std::function<void(bool success)> done) {
  // Recorded at once and whatever the answer will be, so a report that fails is listed too.
  reports.push_back({score, std::string(leaderboardId)});
  MainThread::Post([this, done = std::move(done)] { done(reportAnswer); });
}

namespace {
// Clients hold only a reference to the FakeReview, so several of them add to the same counters and
// it must outlive them.
class FakeReviewClient final : public IReviewClient {
 public:
  explicit FakeReviewClient(FakeReview& store) : store_(store) {}
  void RequestReviewFlow(std::function<void(const ReviewFlowResult&)> done) override {
    ++store_.requests;
    if (store_.holdRequests) {
      store_.heldRequests.push_back(std::move(done));
      return;
    }
    // The answer is copied at request time, unlike in SignIn: changing requestAnswer afterwards
    // affects only later requests.
    MainThread::Post([answer = store_.requestAnswer, done = std::move(done)] { done(answer); });
  }
  void LaunchReviewFlow(const ReviewInfo& info, std::function<void()> done) override {
    store_.launchedTickets.push_back(info.ticket);
    // Captures the store rather than `this`, so the client may be destroyed before the launch
    // completes.
    MainThread::Post([&store = store_, done = std::move(done)] {
      ++store.launchesCompleted;
      done();
    });
  }

 private:
  FakeReview& store_;
};
}  // namespace

std::unique_ptr<IReviewClient> FakeReview::CreateClient() {
  ++clientsCreated;
  return std::make_unique<FakeReviewClient>(*this);
}

void FakeReview::CompleteRequests() {
  auto held = std::move(heldRequests);
  // A moved-from vector has no guaranteed contents; clearing it ensures that a second call does
  // not answer the same requests again.
  heldRequests.clear();
  for (auto& done : held)
    MainThread::Post([answer = requestAnswer, done = std::move(done)] { done(answer); });
}

// Between the call and the posted task `requests` is ahead of `answered`, which lets a test tell a
// pending prompt from an answered one.
void FakeAttribution::RequestTrackingAuthorization(std::function<void(int status)> done) {
  ++requests;
  MainThread::Post([this, done = std::move(done)] {
    ++answered;
    done(3);
  });
}

FakeServices::FakeServices() {
  auto a = std::make_unique<FakeAnalytics>();
  auto g = std::make_unique<FakeGameServices>();
  auto r = std::make_unique<FakeReview>();
  auto t = std::make_unique<FakeAttribution>();
  auto n = std::make_unique<FakeNotifications>();
  // The parse result is dereferenced unchecked, so the literal must stay one that ParseInstant
  // accepts.
  auto c = std::make_unique<TestClock>(*TestClock::ParseInstant("2025-01-15T09:00:00Z"));
  // The pointers are taken before the moves below, which leave the unique_ptrs null.
  analytics = a.get();
  gameServices = g.get();
  review = r.get();
  attribution = t.get();
  notifications = n.get();
  clock = c.get();
  Services::Set<IAnalytics>(std::move(a));
  Services::Set<IGameServices>(std::move(g));
  Services::Set<IReview>(std::move(r));
  Services::Set<IAttribution>(std::move(t));
  Services::Set<INotifications>(std::move(n));
  Services::Set<IClock>(std::move(c));
}

void FakeNotifications::RegisterChannel(const NotificationChannel& channel) {
  channels.push_back(channel);
  calls.push_back("channel " + channel.id);
}

int FakeNotifications::SendNotification(const LocalNotificationRequest& notification,
                                        std::string_view channelId) {
  scheduled.push_back(notification);
  calls.push_back("send " + std::string(channelId) + " " + std::to_string(notification.fireTime) +
                  " " + notification.title);
  // The id is the number now scheduled: 1, then 2, and 1 again after CancelAllNotifications, so
  // ids are unique only between cancellations.
  return static_cast<int>(scheduled.size());
}

// Empties only what is scheduled; the channels and the record of earlier sends remain.
void FakeNotifications::CancelAllNotifications() {
  scheduled.clear();
  calls.emplace_back("cancel all");
}

}  // namespace paw
