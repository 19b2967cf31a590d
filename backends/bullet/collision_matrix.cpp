// CollisionMatrix: the layer matrix and the broadphase filter.
#include "backends/bullet/collision_matrix.h"

#include <cstring>
#include <string>

#include "backends/bullet/world_records.h"

namespace paw {

namespace {
bool InRange(int layer) {
  return layer >= 0 && layer < LayerMask::kCount;
}
// An owner without a body, such as a static collider's, gives false here.
bool HasNoShape(const CollisionObjectOwner& owner) {
  return owner.body && (!owner.body->shape || owner.body->shape->isEmpty());
}
}  // namespace

void CollisionMatrix::Ignore(int layer1, int layer2, bool ignore) {
  if (!InRange(layer1) || !InRange(layer2)) {
    // Names the layer at fault: (3, -1) reports -1. When both are out of range, the first is
    // reported.
    Log::Error("IgnoreLayerCollision: no layer " +
               std::to_string(InRange(layer1) ? layer2 : layer1));
    return;
  }
  // Each bit belongs in the other layer's row: for layers 2 and 5, row 2 gets bit 5 and row 5 gets
  // bit 2. This symmetry lets a lookup read one row in either order.
  const std::uint32_t bit1 = 1u << layer2, bit2 = 1u << layer1;
  changed_ = true;
  if (ignore) {
    ignored_[layer1] |= bit1;
    ignored_[layer2] |= bit2;
  } else {
    ignored_[layer1] &= ~bit1;
    ignored_[layer2] &= ~bit2;
  }
}

bool CollisionMatrix::Ignored(int layer1, int layer2) const {
  if (!InRange(layer1) || !InRange(layer2)) return false;
  return ((ignored_[layer1] >> layer2) & 1u) != 0;
}

void CollisionMatrix::CopyFrom(const CollisionMatrix& other) {
  std::memcpy(ignored_, other.ignored_, sizeof ignored_);
}

bool CollisionMatrix::ShouldCollide(const btCollisionObject& a, const btCollisionObject& b) const {
  auto* oa = static_cast<const CollisionObjectOwner*>(a.getUserPointer());
  auto* ob = static_cast<const CollisionObjectOwner*>(b.getUserPointer());
  if (!oa || !ob) return false;
  // Two objects that forces cannot move need no contact pair.
  if (a.isStaticOrKinematicObject() && b.isStaticOrKinematicObject()) return false;
  if (HasNoShape(*oa) || HasNoShape(*ob)) return false;
  const int la = a.getUserIndex(), lb = b.getUserIndex();
  // Bullet's user index starts at -1, so an object given no layer collides with every layer.
  if (!InRange(la) || !InRange(lb)) return true;
  return ((ignored_[la] >> lb) & 1u) == 0;
}

// Bullet asks this when it is about to add an overlapping pair, not again for pairs it already
// holds.
bool CollisionMatrix::Filter::needBroadphaseCollision(btBroadphaseProxy* p0,
                                                      btBroadphaseProxy* p1) const {
  return matrix_.ShouldCollide(*static_cast<btCollisionObject*>(p0->m_clientObject),
                               *static_cast<btCollisionObject*>(p1->m_clientObject));
}

}  // namespace paw
