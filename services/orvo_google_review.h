// OrvoGoogleReview: decides with a saved countdown at which stage ends the store's in-app
// review flow is requested, and runs that flow as a routine of this component.
#pragma once

#include <memory>
#include <string_view>

#include "platform/engine.h"
#include "platform/review.h"

namespace paw {

class OrvoGoogleReview : public Behaviour<OrvoGoogleReview> {
 public:
  OrvoGoogleReview() = default;
  /// A copy gets no review client; its own routine makes one.
  static constexpr bool kReassignable = false;  // copies are written by hand
  OrvoGoogleReview(const OrvoGoogleReview& other) : Behaviour(other) {}

  void Start() override;
  /// Counts one stage end; when the countdown reaches 0, sets the next interval, starts the
  /// review routine and returns true.
  bool ShowInAppReview();
  /// "InAppReview": request the flow, and launch it unless the request failed.
  Routine InAppReview();
  Routine ResolveRoutine(std::string_view name) override;

  /// The client of the latest run of the routine (null before the first).
  const IReviewClient* reviewClient() const { return reviewManager_.get(); }

 private:
  std::unique_ptr<IReviewClient> reviewManager_;
};

}  // namespace paw
