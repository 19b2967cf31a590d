// World queries: Bullet's closest-hit ray test with the layer mask and the collider behind
// the hit child of a compound body.
#include "backends/bullet/world_queries.h"

#include <algorithm>

#include "backends/bullet/world_records.h"

namespace paw {

namespace {
// Rays are cast at most this far.
constexpr float kMaxRayLength = 1e5f;

// A body or static collider whose object was switched off since the last step still sits
// in Bullet until the next one; a ray does not see it.
bool SwitchedOff(const CollisionObjectOwner& owner) {
  if (owner.body) {
    const Rigidbody* rb = owner.body->rb.get();
    return !rb || !rb->gameObject().activeInHierarchy();
  }
  const Collider* c = owner.staticCollider ? owner.staticCollider->collider.get() : nullptr;
  return !c || !c->isActiveAndEnabled();
}

struct ClosestOnLayers final : btCollisionWorld::ClosestRayResultCallback {
  ClosestOnLayers(const btVector3& from, const btVector3& to, int layerMask)
      : ClosestRayResultCallback(from, to), mask(layerMask) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const int layer = object->getUserIndex();
    if (layer < 0 || layer >= LayerMask::kCount || ((mask >> layer) & 1) == 0) return false;
    auto* owner = static_cast<const CollisionObjectOwner*>(object->getUserPointer());
    if (!owner || SwitchedOff(*owner)) return false;
    return !(owner->body && owner->body->shape && owner->body->shape->isEmpty());
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorld) override {
    childIndex = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
    return ClosestRayResultCallback::addSingleResult(result, normalInWorld);
  }
  int mask;
  int childIndex = -1;
};
}  // namespace

bool CastRay(const btCollisionWorld& world, const Ray& ray, float maxDistance, int layerMask,
             RaycastHit* hit) {
  const float length = std::min(maxDistance, kMaxRayLength);
  if (!(length > 0)) return false;
  const btVector3 from = ToBt(ray.origin);
  const btVector3 to = ToBt(ray.origin + ray.direction.normalized() * length);
  ClosestOnLayers callback(from, to, layerMask);
  world.rayTest(from, to, callback);
  if (!callback.hasHit()) return false;
  const ColliderRecord* rec =
      WorldRecords::ColliderAt(*callback.m_collisionObject, callback.childIndex);
  Collider* collider = rec ? rec->collider.get() : nullptr;
  if (!collider) return false;
  if (hit) {
    hit->point = FromBt(callback.m_hitPointWorld);
    hit->normal = FromBt(callback.m_hitNormalWorld.normalized());
    hit->distance = callback.m_closestHitFraction * length;
    hit->collider = collider;
    hit->rigidbody = rec->body ? rec->body->rb.get() : nullptr;
    hit->transform = hit->rigidbody ? &hit->rigidbody->transform() : &collider->transform();
  }
  return true;
}

}  // namespace paw
