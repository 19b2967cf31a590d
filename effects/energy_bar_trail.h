// EnergyBarTrail: an energy bar that drains smoothly, with a pale "damage" segment trailing
// behind. The bar the stage writes (`source`) keeps its track and the value the game sets;
// two bars drawn over it show the value as it eases down (`fill`) and, a moment later, the
// energy just lost sliding away after it (`trail`). Drawing only: nothing reads the two.
#pragma once

#include "platform/engine.h"
#include "platform/ui.h"

namespace paw {

class EnergyBarTrail : public Behaviour<EnergyBarTrail> {
 public:
  Ref<Slider> source;
  Ref<Slider> fill;
  Ref<Slider> trail;
  /// How quickly the fill reaches a new value (the share of the gap closed a second).
  float fillRate = 14;
  /// How long the trail waits after a hit before it follows, and how fast it then drains
  /// (bar lengths a second).
  float trailDelay = 0.35f;
  float trailSpeed = 0.9f;

  void Start() override;
  /// On real time: the bar settles where the energy is even while the game is paused.
  void Update() override;

  float shownFill() const { return shownFill_; }
  float shownTrail() const { return shownTrail_; }

 private:
  void Show();

  float shownFill_ = 1;
  float shownTrail_ = 1;
  float target_ = 1;
  float waited_ = 0;
};

}  // namespace paw
