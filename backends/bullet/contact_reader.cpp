// ContactReader: manifolds in, contact events out, in the order the pairs first appear.
#include "backends/bullet/contact_reader.h"

#include <algorithm>

#include "backends/bullet/world_records.h"

namespace paw {

namespace {
// Contact points further apart than this are near misses, not contacts.
constexpr float kContactOffset = 0.01f;
constexpr size_t kPairsReserved = 256;
constexpr size_t kPointsReserved = 1024;
/// Neither a pair of colliders nor an event.
constexpr std::uint64_t kNoPair = ~std::uint64_t{0};
constexpr std::uint32_t kNoEvent = ~std::uint32_t{0};

std::uint64_t PairKey(std::uint64_t a, std::uint64_t b) {
  return (a << 32) | (b & 0xffffffffu);
}

Ref<Rigidbody> BodyOf(const ColliderRecord& rec) {
  return rec.body ? rec.body->rb : Ref<Rigidbody>();
}
Vec3 VelocityBefore(const ColliderRecord& rec) {
  return rec.body ? FromBt(rec.body->velocityBefore) : Vec3{};
}

/// A static collider, or a body asleep after the step: nothing of it moved.
bool AtRest(const btCollisionObject& object) {
  const auto* owner = static_cast<const CollisionObjectOwner*>(object.getUserPointer());
  return (owner && owner->staticCollider) || !object.isActive();
}

/// One collider for every point: a static collider, or a body of one collider.
bool OneCollider(const btCollisionObject& object) {
  const auto* owner = static_cast<const CollisionObjectOwner*>(object.getUserPointer());
  return owner && (owner->staticCollider ||
                   (owner->body && owner->body->shape && !owner->body->shape->isCompound()));
}
}  // namespace

ContactReader::ContactReader() {
  // Room for a busy fight from the first step, so a new record number of contacts later on
  // rarely has to grow the buffers.
  pending_.reserve(kPointsReserved);
  next_.reserve(kPairsReserved);
}

void ContactReader::Read(btCollisionDispatcher& dispatcher, ContactBuffer& out) {
  if (out.events.capacity() < kPairsReserved) {
    out.events.reserve(kPairsReserved);
    out.points.reserve(kPointsReserved);
  }
  out.Clear();
  std::swap(eventOfPair_, touchingBefore_);
  eventOfPair_.Clear();
  pending_.clear();
  const int manifolds = dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    // Most manifolds are of boxes that overlap without touching.
    const int contacts = m->getNumContacts();
    if (contacts == 0) continue;
    // Where both sides rest, the pair goes on touching as it did, with no stay event to hand
    // out: a pile of sleeping bodies costs no contacts until something wakes it.
    const bool resting = AtRest(*m->getBody0()) && AtRest(*m->getBody1());
    std::uint64_t restingKey = kNoPair;
    for (int k = 0; k < contacts; ++k) {
      const btManifoldPoint& pt = m->getContactPoint(k);
      if (pt.getDistance() > kContactOffset) continue;
      ColliderRecord* r0 = WorldRecords::ColliderAt(*m->getBody0(), pt.m_index0);
      ColliderRecord* r1 = WorldRecords::ColliderAt(*m->getBody1(), pt.m_index1);
      if (!r0 || !r1 || !r0->collider || !r1->collider) continue;
      const bool swapped = r0->order > r1->order;
      ColliderRecord* a = swapped ? r1 : r0;
      ColliderRecord* b = swapped ? r0 : r1;
      const std::uint64_t key = PairKey(a->order, b->order);
      // A pair that first meets at rest (a body put to sleep on it) is read like any other.
      // The points of one pair mostly come one after the other.
      if (resting && key == restingKey) continue;
      if (resting && touchingBefore_.Contains(key)) {
        bool fresh;
        eventOfPair_.FindOrInsert(key, kNoEvent, fresh);
        // With one collider on each side, every point of the manifold is of this pair.
        if (restingKey == kNoPair && OneCollider(*m->getBody0()) && OneCollider(*m->getBody1()))
          break;
        restingKey = key;
        continue;
      }
      bool fresh;
      const std::uint32_t event =
          eventOfPair_.FindOrInsert(key, static_cast<std::uint32_t>(out.events.size()), fresh);
      if (fresh) {
        ContactEvent& e = out.events.emplace_back();
        e.colliderA = a->collider;
        e.colliderB = b->collider;
        e.bodyA = BodyOf(*a);
        e.bodyB = BodyOf(*b);
        e.velocityA = VelocityBefore(*a);
        e.velocityB = VelocityBefore(*b);
        e.begins = !touchingBefore_.Contains(key);
      }
      ContactPoint& cp = pending_.emplace_back(PendingPoint{event, {}}).point;
      cp.point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
      // Bullet's normal points from body 1 to body 0.
      cp.normal = FromBt(swapped ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB);
      cp.separation = pt.getDistance();
      cp.thisCollider = a->collider.get();
      cp.otherCollider = b->collider.get();
    }
  }
  // The points of one pair may come from several manifolds: each event gets its own run of
  // the buffer's points, in the order they were read.
  next_.assign(out.events.size(), 0);
  for (const PendingPoint& p : pending_)
    ++out.events[p.event].pointCount;
  std::uint32_t first = 0;
  for (size_t e = 0; e < out.events.size(); ++e) {
    out.events[e].firstPoint = first;
    next_[e] = first;
    first += out.events[e].pointCount;
  }
  out.points.resize(pending_.size());
  for (const PendingPoint& p : pending_)
    out.points[next_[p.event]++] = p.point;
}

}  // namespace paw
