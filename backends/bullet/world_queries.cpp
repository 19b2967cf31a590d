// World queries: a closest-hit ray test over Bullet's broadphase with the layer mask, exact
// ray tests for the primitive shapes (boxes, spheres, capsules and compounds of them, which
// is what the fighters are made of) and Bullet's general convex cast for the rest, and the
// collider behind the hit child of a compound body.
#include "backends/bullet/world_queries.h"

#include <algorithm>
#include <cmath>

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

// ------------------------------------------------- exact tests in the shape's own space

// Distances along a unit direction, so long rays keep their precision.
struct LocalHit {
  btScalar distance;
  btVector3 normal;
};

// The ray a + s u (s in [0, length]) against a sphere of radius r at `c`, from outside.
bool RaySphere(const btVector3& a, const btVector3& u, btScalar length, const btVector3& c,
               btScalar r, LocalHit& hit) {
  const btVector3 m = a - c;
  const btScalar cc = m.length2() - r * r;
  const btScalar bb = m.dot(u);
  if (cc <= 0 || bb >= 0) return false;
  const btScalar disc = bb * bb - cc;
  if (disc < 0) return false;
  const btScalar s = -bb - std::sqrt(disc);
  if (s > length) return false;
  hit = {s, (m + u * s) / r};
  return true;
}

bool RayBox(const btVector3& a, const btVector3& u, btScalar length, const btVector3& half,
            LocalHit& hit) {
  btScalar enter = 0, leave = length;
  int axis = -1;
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(u[i]) < SIMD_EPSILON) {
      if (a[i] < -half[i] || a[i] > half[i]) return false;
      continue;
    }
    btScalar s0 = (-half[i] - a[i]) / u[i], s1 = (half[i] - a[i]) / u[i];
    if (s0 > s1) std::swap(s0, s1);
    if (s0 > enter) {
      enter = s0;
      axis = i;
    }
    leave = std::min(leave, s1);
    if (enter > leave) return false;
  }
  if (axis < 0) return false;  // starts inside
  btVector3 normal(0, 0, 0);
  normal[axis] = u[axis] > 0 ? -1 : 1;
  hit = {enter, normal};
  return true;
}

bool RayCapsule(const btVector3& a, const btVector3& u, btScalar length, int up, btScalar r,
                btScalar halfHeight, LocalHit& hit) {
  // The straight part: the ray against an infinite cylinder about the up axis, kept where it
  // lies between the caps; then the two caps as spheres.
  bool found = false;
  const int i = (up + 1) % 3, j = (up + 2) % 3;
  const btScalar qa = u[i] * u[i] + u[j] * u[j];
  const btScalar qb = a[i] * u[i] + a[j] * u[j];
  const btScalar qc = a[i] * a[i] + a[j] * a[j] - r * r;
  if (qc > 0 && qa > SIMD_EPSILON && qb < 0) {
    const btScalar disc = qb * qb - qa * qc;
    if (disc >= 0) {
      const btScalar s = (-qb - std::sqrt(disc)) / qa;
      const btScalar h = a[up] + u[up] * s;
      if (s <= length && std::fabs(h) <= halfHeight) {
        btVector3 normal = a + u * s;
        normal[up] = 0;
        hit = {s, normal / r};
        found = true;
      }
    }
  }
  for (btScalar side : {halfHeight, -halfHeight}) {
    btVector3 c(0, 0, 0);
    c[up] = side;
    LocalHit cap;
    if (RaySphere(a, u, length, c, r, cap) && (!found || cap.distance < hit.distance)) {
      // Only the cap's outer half belongs to the capsule.
      const btScalar h = a[up] + u[up] * cap.distance;
      if ((side > 0 && h >= side) || (side < 0 && h <= side)) {
        hit = cap;
        found = true;
      }
    }
  }
  return found;
}

enum class Exact { Hit, Miss, Unsupported };

// The ray from `from` to `to` (world) against one primitive shape at `pose`; a hit's
// distance is the fraction of the ray.
Exact RayShape(const btCollisionShape& shape, const btTransform& pose, const btVector3& from,
               const btVector3& to, LocalHit& hit) {
  const btTransform inverse = pose.inverse();
  const btVector3 a = inverse * from;
  const btVector3 d = inverse * to - a;
  const btScalar length = d.length();
  if (!(length > 0)) return Exact::Unsupported;
  const btVector3 u = d / length;
  bool found;
  switch (shape.getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE:
      if ((a).length2() <= shape.getMargin() * shape.getMargin()) return Exact::Unsupported;
      found = RaySphere(a, u, length, btVector3(0, 0, 0),
                        static_cast<const btSphereShape&>(shape).getRadius(), hit);
      break;
    case BOX_SHAPE_PROXYTYPE: {
      const btVector3 half = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
      if (std::fabs(a.x()) <= half.x() && std::fabs(a.y()) <= half.y() &&
          std::fabs(a.z()) <= half.z())
        return Exact::Unsupported;
      found = RayBox(a, u, length, half, hit);
      break;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto& capsule = static_cast<const btCapsuleShape&>(shape);
      const int up = capsule.getUpAxis();
      btVector3 onAxis = a;
      onAxis[up] = std::clamp(a[up], -capsule.getHalfHeight(), capsule.getHalfHeight());
      if ((a - onAxis).length2() <= capsule.getRadius() * capsule.getRadius())
        return Exact::Unsupported;
      found = RayCapsule(a, u, length, up, capsule.getRadius(), capsule.getHalfHeight(), hit);
      break;
    }
    default:
      return Exact::Unsupported;
  }
  if (!found) return Exact::Miss;
  hit.distance /= length;  // now the fraction of the ray
  hit.normal = (pose.getBasis() * hit.normal).normalized();
  return Exact::Hit;
}

// Walks the objects whose boxes the ray crosses, nearest hit kept by the callback.
class RayWalk final : public btBroadphaseRayCallback {
 public:
  RayWalk(const btVector3& from, const btVector3& to, ClosestOnLayers& result)
      : from_(from), to_(to), result_(result) {
    btVector3 direction = (to - from).normalized();
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] = direction[i] == 0 ? BT_LARGE_FLOAT : 1 / direction[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0;
    }
    m_lambda_max = direction.dot(to - from);
  }

  bool process(const btBroadphaseProxy* proxy) override {
    if (result_.m_closestHitFraction == 0) return false;
    auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (!result_.needsCollision(object->getBroadphaseHandle())) return true;
    const btCollisionShape& shape = *object->getCollisionShape();
    const btTransform& pose = object->getWorldTransform();
    if (!TestExactly(*object, shape, pose)) {
      const btTransform from(btMatrix3x3::getIdentity(), from_),
          to(btMatrix3x3::getIdentity(), to_);
      btCollisionWorld::rayTestSingle(from, to, object, &shape, pose, result_);
    }
    return true;
  }

 private:
  // False when a shape of the object needs Bullet's general test.
  bool TestExactly(btCollisionObject& object, const btCollisionShape& shape,
                   const btTransform& pose) {
    LocalHit best{2, {}}, hit;
    int bestChild = -1;
    if (shape.getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
      const auto& compound = static_cast<const btCompoundShape&>(shape);
      for (int i = 0; i < compound.getNumChildShapes(); ++i) {
        const btCollisionShape& child = *compound.getChildShape(i);
        if (child.getShapeType() == EMPTY_SHAPE_PROXYTYPE) continue;
        const Exact e = RayShape(child, pose * compound.getChildTransform(i), from_, to_, hit);
        if (e == Exact::Unsupported) return false;
        if (e == Exact::Hit && hit.distance < best.distance) {
          best = hit;
          bestChild = i;
        }
      }
    } else {
      const Exact e = RayShape(shape, pose, from_, to_, hit);
      if (e == Exact::Unsupported) return false;
      if (e == Exact::Hit) best = hit;
    }
    if (best.distance > 1 || best.distance >= result_.m_closestHitFraction) return true;
    btCollisionWorld::LocalShapeInfo part;
    part.m_shapePart = -1;
    part.m_triangleIndex = bestChild;
    btCollisionWorld::LocalRayResult local(&object, bestChild >= 0 ? &part : nullptr, best.normal,
                                           best.distance);
    result_.addSingleResult(local, true);
    return true;
  }

  btVector3 from_, to_;
  ClosestOnLayers& result_;
};

}  // namespace

bool CastRay(btCollisionWorld& world, const Ray& ray, float maxDistance, int layerMask,
             RaycastHit* hit) {
  const float length = std::min(maxDistance, kMaxRayLength);
  if (!(length > 0)) return false;
  const btVector3 from = ToBt(ray.origin);
  const btVector3 to = ToBt(ray.origin + ray.direction.normalized() * length);
  ClosestOnLayers callback(from, to, layerMask);
  RayWalk walk(from, to, callback);
  world.getBroadphase()->rayTest(from, to, walk);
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
