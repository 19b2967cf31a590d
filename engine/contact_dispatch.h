// Contact dispatch: the contacts of one physics step, as the physics backend reports them
// (plain data, no game code run), and the engine's hand-out of them to the components as
// OnCollisionEnter and OnCollisionStay.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine.h"
#include "platform/physics.h"

namespace paw {

/// Two colliders touching after a physics step.
struct ContactEvent {
  Ref<Collider> colliderA, colliderB;
  /// The bodies the colliders belong to; empty for a static collider.
  Ref<Rigidbody> bodyA, bodyB;
  /// The bodies' velocities as they were before the step.
  Vec3 velocityA, velocityB;
  /// The first step in which the two touch; otherwise they touched in the step before too.
  bool begins = false;
  /// The event's points in ContactBuffer::points, seen from collider A.
  std::uint32_t firstPoint = 0, pointCount = 0;
};

/// Every contact of one step. Kept and refilled step after step, so a steady fight reuses
/// its storage.
struct ContactBuffer {
  std::vector<ContactEvent> events;
  std::vector<ContactPoint> points;

  void Clear() {
    events.clear();
    points.clear();
  }
};

/// Hands a step's contacts to the components on each collider's object and on its body's
/// object: side A first, then side B, event by event in the buffer's order.
class ContactDispatcher {
 public:
  /// A touching pair reports at most this many points in a step (one Bullet manifold).
  static constexpr size_t kPointsPerEvent = 4;

  ContactDispatcher() {
    toA_.contacts.reserve(kPointsPerEvent);
    toB_.contacts.reserve(kPointsPerEvent);
  }
  void Dispatch(const ContactBuffer& buffer);

 private:
  void Send(GameObject& target, const Collision& collision, bool begins);
  // Reused from event to event, with room for a whole manifold from the start, so handing
  // out contacts allocates nothing even when a pair first touches at all four points late
  // in a fight.
  Collision toA_, toB_;
};

}  // namespace paw
