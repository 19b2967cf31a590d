// PhysicsAccess: the physics backend's way to the working fields of the physics components
// (pending forces, velocities, the mesh hand-over count), which game code never touches.
#pragma once

#include <cstdint>

#include "platform/physics.h"

namespace paw {

class PhysicsAccess {
 public:
  struct PendingPush {
    Vec3 force, torque, impulse, angularImpulse;
  };
  /// Whether game code set a velocity or added a force or impulse since the last step.
  static bool HasPendingMotion(const Rigidbody& rb) {
    const Vec3 zero{};
    return rb.velocitySet_ || rb.angularVelocitySet_ || !(rb.force_ == zero) ||
           !(rb.torque_ == zero) || !(rb.impulse_ == zero) || !(rb.angularImpulse_ == zero);
  }
  /// The forces and impulses added since the last step; the body's are cleared.
  static PendingPush TakePush(Rigidbody& rb) {
    PendingPush push{rb.force_, rb.torque_, rb.impulse_, rb.angularImpulse_};
    rb.force_ = rb.torque_ = rb.impulse_ = rb.angularImpulse_ = Vec3{};
    return push;
  }
  /// A velocity set by game code since the last step, if any; the request is cleared.
  static bool TakeSetVelocity(Rigidbody& rb, Vec3& v) {
    if (!rb.velocitySet_) return false;
    rb.velocitySet_ = false;
    v = rb.velocity_;
    return true;
  }
  static bool TakeSetAngularVelocity(Rigidbody& rb, Vec3& w) {
    if (!rb.angularVelocitySet_) return false;
    rb.angularVelocitySet_ = false;
    w = rb.angularVelocity_;
    return true;
  }
  /// What the last step left: the values game code reads.
  static void StoreVelocities(Rigidbody& rb, Vec3 v, Vec3 w) {
    rb.velocity_ = v;
    rb.angularVelocity_ = w;
  }
  static std::uint64_t MeshAssignments(const MeshCollider& c) { return c.meshAssignments_; }
  /// The vertices reported moved since the last call; the report is cleared.
  static VertexRange TakeChangedVertices(MeshCollider& c) {
    const VertexRange range = c.changedVertices_;
    c.changedVertices_ = {};
    return range;
  }
};

}  // namespace paw
