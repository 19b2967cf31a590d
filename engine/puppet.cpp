// Puppet: the muscles and pins that drive a ragdoll's bodies toward an animated pose, and the
// switch to a plain ragdoll.
//
// Each drive is a damped spring solved for the end of the coming step: the acceleration it
// asks for already counts the error and speed that acceleration will leave (and, for the
// pin, the pull of gravity over the step), so stiff springs on light bodies do not overshoot
// at the physics step length. The accelerations are handed to the bodies as changes of
// velocity, which the world then reconciles with joints, contacts and gravity in its step.
#include <algorithm>
#include <cmath>

#include "engine/puppet_system.h"
#include "engine/runtime.h"
#include "platform/engine/game_object.h"
#include "platform/puppet.h"

namespace paw {

namespace {

// The turn from `from` to `to` as axis × angle in radians, the short way round, about world
// axes.
Vec3 TurnBetween(Quat from, Quat to) {
  Quat d = (to * from.Inverse()).normalized();
  if (d.w < 0) d = {-d.x, -d.y, -d.z, -d.w};
  const Vec3 v{d.x, d.y, d.z};
  const float s = v.magnitude();
  if (s < 1e-6f) return v * 2.0f;
  return v * (2.0f * std::atan2(s, d.w) / s);
}

// The acceleration of a spring `k` with damper `c` on an `error` closing at `relative`
// speed (body minus target), with `pull` acting on the body besides, solved so that the
// spring sees the error and speed at the end of the step of `dt`.
Vec3 SpringAcceleration(Vec3 error, Vec3 relative, Vec3 pull, float k, float c, float dt) {
  const Vec3 after = relative + pull * dt;  // the speed the step leaves without the spring
  return (error * k - after * (k * dt + c)) / (1 + c * dt + k * dt * dt);
}

bool Usable(const Rigidbody* body) {
  return body && !body->destroyRequested() && !body->isKinematic && body->isActiveAndEnabled();
}

bool Usable(const Transform* target) {
  return target && !target->gameObject().destroyRequested();
}

}  // namespace

Puppet::~Puppet() {
  if (registered_ && Runtime::HasCurrent()) PuppetSystem::Instance().Remove(*this);
}

void Puppet::Awake() {
  // Every woken puppet signs in, clones included: a clone copies the flag, not the entry.
  PuppetSystem::Instance().Add(*this);
  registered_ = true;
  tracks_.clear();
}

void Puppet::OnDestroy() {
  if (registered_) PuppetSystem::Instance().Remove(*this);
  registered_ = false;
}

void Puppet::SetDead() {
  dead_ = true;
  tracks_.clear();
  // A limp body loses its swing as a real one does: without it a ragdoll rocks and rolls on
  // its joints for a long time.
  for (const PuppetMuscle& muscle : muscles)
    if (Rigidbody* body = muscle.body.get()) {
      body->drag = std::max(body->drag, deadDrag);
      body->angularDrag = std::max(body->angularDrag, deadAngularDrag);
    }
}

void Puppet::Drive(float dt) {
  if (dead_ || !(dt > 0)) return;
  // The targets' own speeds come from where they were at the last step; after a pause in
  // driving (inactive, disabled) or a change of the muscle list they start from rest.
  const double now = Runtime::Current().clock().fixedTime;
  const bool continuous = std::fabs(now - dt - lastDrive_) < dt * 0.5;
  lastDrive_ = now;
  if (tracks_.size() != muscles.size() || !continuous) tracks_.assign(muscles.size(), {});

  const float muscleBase = std::max(0.0f, muscleWeight);
  const float pinBase = std::max(0.0f, pinWeight);
  const Vec3 gravity = Physics::gravity();
  for (size_t i = 0; i < muscles.size(); ++i) {
    const PuppetMuscle& muscle = muscles[i];
    TargetTrack& track = tracks_[i];
    Transform* target = muscle.target.get();
    Rigidbody* body = muscle.body.get();
    if (!Usable(target) || !Usable(body)) {
      track.target = nullptr;
      continue;
    }
    Vec3 targetPosition;
    Quat targetRotation;
    target->GetPositionAndRotation(targetPosition, targetRotation);
    targetRotation = targetRotation.normalized();
    Vec3 targetVelocity, targetSpin;
    if (track.target == target) {
      targetVelocity = (targetPosition - track.position) / dt;
      targetSpin = TurnBetween(track.rotation, targetRotation) / dt;
    }
    track = {target, targetPosition, targetRotation};

    Vec3 bodyPosition;
    Quat bodyRotation;
    body->transform().GetPositionAndRotation(bodyPosition, bodyRotation);
    const float pin = pinBase * std::max(0.0f, muscle.pinWeight);
    if (pin > 0) {
      const Vec3 pull = body->useGravity ? gravity : Vec3{};
      const Vec3 a =
          SpringAcceleration(targetPosition - bodyPosition, body->velocity() - targetVelocity, pull,
                             pinSpring * pin, pinDamper * pin, dt);
      body->AddForce(a, ForceMode::Acceleration);
    }
    const float strength = muscleBase * std::max(0.0f, muscle.muscleWeight);
    if (strength > 0) {
      // The platform's torque is taken as given, not per unit of inertia: the turn is handed
      // over as the angular velocity it leaves.
      const Vec3 spin = body->angularVelocity();
      const Vec3 a =
          SpringAcceleration(TurnBetween(bodyRotation, targetRotation), spin - targetSpin, Vec3{},
                             muscleSpring * strength, muscleDamper * strength, dt);
      body->SetAngularVelocity(spin + a * dt);
    }
  }
}

}  // namespace paw
