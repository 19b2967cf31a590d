// EnergyBarTrail: the fill eases exponentially (quick at first, gentle at the end); the trail
// holds, then drains at a steady speed. A value that goes up (a new stage, a continue) is
// shown at once.
#include "effects/energy_bar_trail.h"

#include <algorithm>
#include <cmath>

namespace paw {

void EnergyBarTrail::Start() {
  const Slider* bar = source.get();
  target_ = shownFill_ = shownTrail_ = bar ? bar->normalizedValue() : 1;
  Show();
}

void EnergyBarTrail::Update() {
  const Slider* bar = source.get();
  if (!bar) return;
  const float dt = Time::unscaledDeltaTime();
  const float value = bar->normalizedValue();
  if (value > target_) {
    shownFill_ = std::max(shownFill_, value);
    shownTrail_ = std::max(shownTrail_, value);
  }
  if (value < target_) waited_ = 0;
  target_ = value;
  shownFill_ = target_ + (shownFill_ - target_) * std::exp(-fillRate * dt);
  if (std::abs(shownFill_ - target_) < 1e-3f) shownFill_ = target_;
  waited_ += dt;
  if (waited_ >= trailDelay) shownTrail_ = std::max(shownTrail_ - trailSpeed * dt, shownFill_);
  shownTrail_ = std::max(shownTrail_, shownFill_);
  Show();
}

void EnergyBarTrail::Show() {
  if (Slider* f = fill.get()) f->SetValueWithoutNotify(shownFill_);
  if (Slider* t = trail.get()) t->SetValueWithoutNotify(shownTrail_);
}

}  // namespace paw
