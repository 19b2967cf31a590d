// CameraShake: a short shake of the picture on a hard hit. Each kick adds to a shake that dies
// away quickly; the cameras' drawing offset follows it (the picture moves, the cameras do
// not, so rays, screen points and the game are untouched). Drawing only.
#pragma once

#include <vector>

#include "platform/engine.h"
#include "platform/render.h"

namespace paw {

class CameraShake : public Behaviour<CameraShake> {
 public:
  /// The cameras that shake; every camera of the scene when left empty at start.
  ObjectVector<Ref<Camera>> cameras;
  /// The largest offset a kick of 1 gives, in fractions of the picture's height.
  float amplitude = 0.012f;
  /// Seconds for a kick to die away.
  float duration = 0.25f;

  void Start() override;
  /// A kick of `strength` (1: a hard hit); kicks add up to at most 1.5.
  void Kick(float strength = 1);
  /// Moves the offset on real time, so a shake never freezes on a paused picture.
  void Update() override;

  float strength() const { return strength_; }

 private:
  void Apply(Vec2 offset);

  float strength_ = 0;
  float phase_ = 0;
};

}  // namespace paw
