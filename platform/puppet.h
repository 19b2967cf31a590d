// Puppet: an active ragdoll. Each muscle ties a physical bone (a Rigidbody with its collider,
// jointed to its parent bone) to a target transform of an animated skeleton; before every
// physics step the puppet drives each body toward its target's pose: a muscle turns it toward
// the target rotation (a damped spring on the rotation error and the angular velocity) and a
// pin pulls it toward the target position (a damped spring on the position error and the
// velocity). SetDead turns muscles and pins off: the body falls as a plain ragdoll.
// The controller runs inside the physics phase, before the world steps, and never calls game
// code.
#pragma once

#include <vector>

#include "platform/engine.h"
#include "platform/physics.h"

namespace paw {

/// One followed bone.
struct PuppetMuscle {
  /// The animated bone whose world pose the body follows.
  Ref<Transform> target;
  /// The physical bone that is driven.
  Ref<Rigidbody> body;
  /// Scales the puppet's muscle and pin strength for this bone (a tail follows loosely).
  float muscleWeight = 1;
  float pinWeight = 1;
};

class Puppet : public Behaviour<Puppet> {
 public:
  std::vector<PuppetMuscle> muscles;

  /// Rotation spring (per second squared, per radian of error) and its damping (per second):
  /// the angular acceleration is muscleSpring × error − muscleDamper × angular velocity,
  /// scaled by each bone's muscleWeight and the puppet's muscleWeight.
  float muscleSpring = 400;
  float muscleDamper = 40;
  /// Position spring (per second squared, per metre) and damping (per second), likewise.
  float pinSpring = 200;
  float pinDamper = 20;
  /// Overall strength of the muscles and of the pins, 0 (off) to 1 (full).
  float muscleWeight = 1;
  float pinWeight = 1;

  /// Muscles and pins off for good: the body drops as a ragdoll under gravity.
  void SetDead();
  bool isDead() const { return dead_; }

  void Awake() override;
  void OnDestroy() override;

 private:
  bool dead_ = false;
};

}  // namespace paw
