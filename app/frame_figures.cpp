// FrameFigures: sums over the frames, turned into means when taken.
#include "app/frame_figures.h"

#include "app/allocation_count.h"
#include "backends/bullet/bullet_physics.h"
#include "engine/runtime.h"

namespace paw {

// Allocations are measured as the difference between two readings of a running count, so the first
// reading is taken here and Take replaces it each time.
FrameFigures::FrameFigures(const Runtime& runtime, const BulletPhysics* physics)
    : runtime_(runtime), physics_(physics), allocationsAtStart_(AllocationCount::Now()) {}

void FrameFigures::Add(double realSeconds, const PhaseTimes& times) {
  ++frames_;
  seconds_ += realSeconds;
  // Read per frame, so Add must run once after each frame, before the next.
  steps_ += runtime_.lastFixedSteps();
  sum_.Add(times);
}

FrameFigures::Summary FrameFigures::Take() {
  Summary s;
  s.frames = frames_;
  s.seconds = seconds_;
  s.steps = steps_;
  // Four frames scale the sum by 0.25; with none, the mean stays as constructed.
  if (frames_ > 0) s.mean.Add(sum_, 1.0 / frames_);
  const std::optional<std::uint64_t> now = AllocationCount::Now();
  if (now && allocationsAtStart_ && frames_ > 0)
    s.allocationsPerFrame = static_cast<double>(*now - *allocationsAtStart_) / frames_;
  // A snapshot at the moment of taking, not a mean.
  if (physics_) {
    s.bodiesAwake = physics_->awakeBodyCount();
    s.bodies = physics_->bodyCount();
  }
  frames_ = steps_ = 0;
  seconds_ = 0;
  sum_ = {};
  // Reuses the reading above, so no allocation falls between two periods.
  allocationsAtStart_ = now;
  return s;
}

}  // namespace paw
