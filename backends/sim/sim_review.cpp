// SimReview: clients share the service's state through a shared block, so a completion that
// arrives after its client (or the service) is gone finds nothing to touch but its callback.
#include "backends/sim/sim_review.h"

#include <set>
#include <utility>

#include "backends/sim/frame_delay.h"
#include "platform/log.h"

namespace paw {

struct SimReview::Shared {
  Options options;
  Presenter presenter;
  std::uint64_t nextTicket = 1;
  std::set<std::uint64_t> openTickets;  // requested, not launched yet
  int shown = 0;
  int rated = 0;
};

namespace {

class SimReviewClient final : public IReviewClient {
 public:
  explicit SimReviewClient(std::shared_ptr<SimReview::Shared> shared)
      : shared_(std::move(shared)) {}

  void RequestReviewFlow(std::function<void(const ReviewFlowResult&)> done) override {
    std::weak_ptr<SimReview::Shared> weak = shared_;
    FrameDelay::After(shared_->options.delayFrames, [weak, done = std::move(done)] {
      ReviewFlowResult result;
      auto shared = weak.lock();
      if (!shared) {
        result.error = ReviewErrorCode::PlayStoreNotFound;
      } else if (shared->options.requestError != ReviewErrorCode::NoError) {
        result.error = shared->options.requestError;
      } else {
        result.info.ticket = shared->nextTicket++;
        shared->openTickets.insert(result.info.ticket);
      }
      done(result);
    });
  }

  void LaunchReviewFlow(const ReviewInfo& info, std::function<void()> done) override {
    std::weak_ptr<SimReview::Shared> weak = shared_;
    // A ticket is good for one launch; a stale or unknown one ends the flow without a dialog,
    // as the store does.
    if (shared_->openTickets.erase(info.ticket) == 0) {
      FrameDelay::After(1, std::move(done));
      return;
    }
    const auto finish = [weak, done](SimReview::Answer answer, bool headless) {
      if (auto shared = weak.lock()) {
        ++shared->shown;
        if (answer == SimReview::Answer::Rated) ++shared->rated;
      }
      Log::Info("Review: \"" + std::string(SimReview::kQuestion) + "\" answered " +
                std::string(ToString(answer)) + (headless ? " (headless)" : ""));
      done();
    };
    if (shared_->presenter) {
      // The answer may come from the window's event handling; completion still goes through
      // the queue, so the game sees it at the beginning of a frame like any other.
      shared_->presenter(SimReview::kQuestion, [finish](SimReview::Answer answer) {
        FrameDelay::After(1, [finish, answer] { finish(answer, false); });
      });
      return;
    }
    const SimReview::Answer answer = shared_->options.headlessAnswer;
    FrameDelay::After(shared_->options.delayFrames, [finish, answer] { finish(answer, true); });
  }

 private:
  std::shared_ptr<SimReview::Shared> shared_;
};

}  // namespace

SimReview::SimReview(Options options) : shared_(std::make_shared<Shared>()) {
  shared_->options = options;
}

SimReview::~SimReview() = default;

std::unique_ptr<IReviewClient> SimReview::CreateClient() {
  return std::make_unique<SimReviewClient>(shared_);
}

void SimReview::SetPresenter(Presenter presenter) {
  shared_->presenter = std::move(presenter);
}

int SimReview::shownCount() const {
  return shared_->shown;
}

int SimReview::ratedCount() const {
  return shared_->rated;
}

std::string_view ToString(SimReview::Answer answer) {
  return answer == SimReview::Answer::Rated ? "rated" : "dismissed";
}

}  // namespace paw
