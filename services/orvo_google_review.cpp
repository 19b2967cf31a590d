// OrvoGoogleReview: the countdown is flushed at every call so that closing the game right
// after a stage end keeps the decrement; the rest reaches the disk with the next flush.
#include "services/orvo_google_review.h"

#include "platform/saturating.h"
#include "platform/store.h"

namespace paw {

namespace {
constexpr char kRateDone[] = "GoogleRateDone";
constexpr char kRateShowCount[] = "GoogleRateShowCount";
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

  Completion<ReviewFlowResult> request;
  reviewManager_->RequestReviewFlow(request.Callback());
  const ReviewFlowResult result = co_await request;
  // A later run may have replaced the client meanwhile; the flow goes on with the one held.
  if (!result.ok() || !reviewManager_) co_return;

  Completion<> launch;
  reviewManager_->LaunchReviewFlow(result.info, launch.Callback());
  co_await launch;
}

}  // namespace paw
