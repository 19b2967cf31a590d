// WorldRecords: records made ready for the next component, and from a Bullet collision object
// back to the collider it stands for.
#include "backends/bullet/world_records.h"

namespace paw {

void BodyRecord::Reset() {
  // The live body wins over the kept one. A record reset before its body was made again has a null
  // `body`, so the spare carries over instead of being lost.
  std::unique_ptr<btRigidBody> oldBody = std::move(body ? body : keptBody);
  std::unique_ptr<BulletShape> oldShape = std::move(shape ? shape : keptShape);
  // Moved out and back around the assignment, which would otherwise drop the list's allocated
  // room; the stale pointers are cleared last.
  std::vector<ColliderRecord*> list = std::move(colliders);
  *this = BodyRecord{};
  keptBody = std::move(oldBody);
  keptShape = std::move(oldShape);
  colliders = std::move(list);
  colliders.clear();
}

// Records are only flagged here and keep their place in the lists; those already flagged do not
// raise `needsPurge` again.
void WorldRecords::MarkDeadRecords() {
  auto mark = [this](auto& records, auto alive) {
    for (auto& r : records)
      if (!r->removed && !alive(*r)) {
        r->removed = true;
        needsPurge = true;
      }
  };
  mark(bodies, [](const BodyRecord& r) { return static_cast<bool>(r.rb); });
  mark(colliders, [](const ColliderRecord& r) { return static_cast<bool>(r.collider); });
  mark(joints, [](const JointRecord& r) { return static_cast<bool>(r.joint); });
}

ColliderRecord* WorldRecords::ColliderAt(const btCollisionObject& object, int index) {
  auto* owner = static_cast<const CollisionObjectOwner*>(object.getUserPointer());
  if (!owner) return nullptr;
  if (owner->staticCollider) return owner->staticCollider;
  if (!owner->body) return nullptr;
  const BodyRecord& body = *owner->body;
  if (!body.shape) return nullptr;
  // A single shape has no children to tell apart, so `index` is ignored and several colliders give
  // null.
  if (!body.shape->isCompound()) return body.colliders.size() == 1 ? body.colliders[0] : nullptr;
  // With three colliders, index 2 gives the last, while -1 and 3 give null.
  if (index >= 0 && static_cast<size_t>(index) < body.colliders.size())
    return body.colliders[static_cast<size_t>(index)];
  return nullptr;
}

}  // namespace paw
