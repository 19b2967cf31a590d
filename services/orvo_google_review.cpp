// OrvoGoogleReview: the countdown is flushed at every call so that closing the game right
// after a stage end keeps the decrement; the rest reaches the disk with the next flush.
#include "services/orvo_google_review.h"

#include "platform/saturating.h"
#include "platform/store.h"

namespace paw {

namespace {
constexpr char kRateDone[] = "GoogleRateDone";
constexpr char kRateShowCount[] = "GoogleRateShowCount";

// What a callback hands back to the waiting routine; shared so that a callback arriving after
// the routine has been ended (the next scene load) writes into memory that still exists.
struct Completion {
  bool done = false;
  ReviewFlowResult result;
};
}  // namespace

void OrvoGoogleReview::Start() {
  if (!Store::HasKey(kRateDone)) Store::SetInt(kRateDone, 4);
}

bool OrvoGoogleReview::ShowInAppReview() {
  Store::SetInt(kRateDone, SaturatingAdd(Store::GetInt(kRateDone), -1));
  Store::Save();
  if (Store::GetInt(kRateDone) != 0) return false;
  if (!Store::HasKey(kRateShowCount)) Store::SetInt(kRateShowCount, 0);
  Store::SetInt(kRateShowCount, SaturatingAdd(Store::GetInt(kRateShowCount), 1));
  Store::SetInt(kRateDone, SaturatingMultiply(Store::GetInt(kRateShowCount), 10));
  StartRoutine("InAppReview");
  return true;
}

Routine OrvoGoogleReview::ResolveRoutine(std::string_view name) {
  if (name == "InAppReview") return InAppReview();
  return Behaviour::ResolveRoutine(name);
}

Routine OrvoGoogleReview::InAppReview() {
  reviewManager_ = Review::CreateClient();
  // Without a store there is no flow to request.
  if (!reviewManager_) co_return;

  auto request = std::make_shared<Completion>();
  reviewManager_->RequestReviewFlow([request](const ReviewFlowResult& result) {
    request->result = result;
    request->done = true;
  });
  while (!request->done)
    co_await NextFrame{};
  // A later run may have replaced the client meanwhile; the flow goes on with the one held.
  if (!request->result.ok() || !reviewManager_) co_return;

  auto launch = std::make_shared<Completion>();
  reviewManager_->LaunchReviewFlow(request->result.info, [launch] { launch->done = true; });
  while (!launch->done)
    co_await NextFrame{};
}

}  // namespace paw
