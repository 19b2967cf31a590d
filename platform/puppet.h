// Puppet: an active ragdoll. Each muscle ties a physical bone (a Rigidbody with its collider,
// jointed to its parent bone) to a target transform of an animated skeleton; before every
// physics step the puppet drives each body toward its target's pose: a muscle turns it toward
// the target rotation (a damped spring on the rotation error and on the angular velocity
// relative to the target's) and a pin pulls it toward the target position (a damped spring on
// the position error and the relative velocity). Gravity, joints and contacts act on top, so
// the pose is followed loosely where the body is loaded. SetDead turns muscles and pins off:
// the body falls as a plain ragdoll.
// The controller runs inside the physics phase, before the world steps, and never calls game
// code.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine.h"
#include "platform/physics.h"

namespace paw {

/// One followed bone.
struct PuppetMuscle {
  /// The animated bone whose world pose the body follows.
  Ref<Transform> target;
  /// The physical bone that is driven: its origin follows the target's origin, its rotation
  /// the target's rotation. A body turns about its origin, which is its centre of mass: put
  /// it at the middle of its bone, and make the target a transform there under the animated
  /// bone.
  Ref<Rigidbody> body;
  /// Scales the puppet's muscle and pin strength for this bone (a tail follows loosely); 0
  /// leaves that drive off for this bone.
  float muscleWeight = 1;
  float pinWeight = 1;
};

class Puppet : public Behaviour<Puppet> {
 public:
  ~Puppet() override;

  std::vector<PuppetMuscle> muscles;

  /// Rotation spring (per second squared, per radian of error) and its damping (per second):
  /// the angular acceleration is muscleSpring × error − muscleDamper × (angular velocity −
  /// target's angular velocity), scaled by each bone's muscleWeight and the puppet's
  /// muscleWeight. The step is solved implicitly (the error and speed the step will leave),
  /// so stiff springs stay stable; the acceleration does not depend on the body's mass or
  /// inertia. The defaults are critically damped and hold a cat-sized rig (bones of 0.1 to
  /// 0.4 m, 0.1 to 2 kg) within a few degrees of its pose.
  float muscleSpring = 1000;
  float muscleDamper = 63;
  /// Position spring (per second squared, per metre) and damping (per second), likewise. A
  /// body that carries its own weight on its pin alone sags by gravity / pinSpring (1 cm at
  /// the default). The step length caps what either spring can do: beyond 1 / step² (2500 at
  /// 50 steps a second) a stiffer spring follows little closer.
  float pinSpring = 1000;
  float pinDamper = 63;
  /// Overall strength of the muscles and of the pins, 0 (off) to 1 (full).
  float muscleWeight = 1;
  float pinWeight = 1;

  /// Drag and angular drag that SetDead gives the bodies at least, so the limp ragdoll comes
  /// to rest (see Rigidbody).
  float deadDrag = 0.5f;
  float deadAngularDrag = 3;

  /// Muscles and pins off for good: the body drops as a ragdoll under gravity and comes to
  /// rest.
  void SetDead();
  bool isDead() const { return dead_; }

  /// Drives every live muscle's body for the coming physics step of `dt` seconds. The
  /// runtime calls it before each physics step for every active, enabled puppet that has
  /// woken and is not dead.
  void Drive(float dt);

  void Awake() override;
  void OnDestroy() override;

 private:
  // What a muscle's target did in the last step, for the target's own speed.
  struct TargetTrack {
    const Transform* target = nullptr;
    Vec3 position;
    Quat rotation;
  };

  bool dead_ = false;
  bool registered_ = false;  // signed in with the runtime's puppet pass (in Awake)
  double lastDrive_ = -1;    // physics time of the last drive
  std::vector<TargetTrack> tracks_;
};

}  // namespace paw
