// BulletShape: collider values turned into Bullet shapes.
#include "backends/bullet/bullet_shape.h"

#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include <algorithm>
#include <cmath>

#include "backends/bullet/physics_access.h"

namespace paw {

namespace {
Vec3 Abs(Vec3 v) {
  return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}
// Convex hulls get a thin margin: Bullet grows them by it, and a thick one would make mesh
// bodies stand off the ground.
constexpr btScalar kHullMargin = 0.005f;
}  // namespace

btVector3 ToBt(Vec3 v) {
  return {v.x, v.y, v.z};
}
Vec3 FromBt(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
btQuaternion ToBt(Quat q) {
  return {q.x, q.y, q.z, q.w};
}
Quat FromBt(const btQuaternion& q) {
  return {q.x(), q.y(), q.z(), q.w()};
}
btTransform PoseOf(const Transform& t) {
  return btTransform(ToBt(t.rotation().normalized()), ToBt(t.position()));
}

ShapeKey ShapeKey::Of(const Collider& collider) {
  ShapeKey key;
  key.kind = static_cast<int>(collider.kind()) + 1;
  key.center = collider.center;
  key.scale = collider.transform().lossyScale();
  switch (collider.kind()) {
    case ColliderKind::Box:
      key.size = static_cast<const BoxCollider&>(collider).size;
      break;
    case ColliderKind::Sphere:
      key.size = {static_cast<const SphereCollider&>(collider).radius, 0, 0};
      break;
    case ColliderKind::Capsule: {
      const auto& capsule = static_cast<const CapsuleCollider&>(collider);
      key.size = {capsule.radius, capsule.height, static_cast<float>(capsule.direction)};
      break;
    }
    case ColliderKind::Mesh: {
      const auto& mesh = static_cast<const MeshCollider&>(collider);
      key.mesh = mesh.sharedMesh().get();
      key.meshAssignments = PhysicsAccess::MeshAssignments(mesh);
      break;
    }
  }
  return key;
}

BulletShape::~BulletShape() {
  // Children go before the compound that lists them; the mesh shape before its triangles.
  if (compound_) {
    auto* compound = static_cast<btCompoundShape*>(root_);
    while (compound->getNumChildShapes() > 0)
      compound->removeChildShapeByIndex(compound->getNumChildShapes() - 1);
  }
  owned_.clear();
}

btCollisionShape* BulletShape::MakeTriangleMesh(const Mesh& mesh, Vec3 scale) {
  vertices_.clear();
  for (Vec3 v : mesh.vertices()) {
    const Vec3 s = Scale(v, scale);
    vertices_.insert(vertices_.end(), {s.x, s.y, s.z});
  }
  indices_ = mesh.triangles();
  if (indices_.size() < 3 || vertices_.empty()) return nullptr;
  triangles_ = std::make_unique<btTriangleIndexVertexArray>(
      static_cast<int>(indices_.size() / 3), indices_.data(), 3 * static_cast<int>(sizeof(int)),
      static_cast<int>(vertices_.size() / 3), vertices_.data(),
      3 * static_cast<int>(sizeof(btScalar)));
  owned_.push_back(std::make_unique<btBvhTriangleMeshShape>(triangles_.get(), true));
  return owned_.back().get();
}

btCollisionShape* BulletShape::Make(const Collider& collider, bool moving) {
  const Vec3 scale = Abs(collider.transform().lossyScale());
  std::unique_ptr<btCollisionShape> made;
  switch (collider.kind()) {
    case ColliderKind::Box: {
      const auto& box = static_cast<const BoxCollider&>(collider);
      made = std::make_unique<btBoxShape>(ToBt(Scale(Abs(box.size), scale) * 0.5f));
      break;
    }
    case ColliderKind::Sphere: {
      const float s = std::max({scale.x, scale.y, scale.z});
      made = std::make_unique<btSphereShape>(
          std::fabs(static_cast<const SphereCollider&>(collider).radius) * s);
      break;
    }
    case ColliderKind::Capsule: {
      const auto& capsule = static_cast<const CapsuleCollider&>(collider);
      const int dir = std::clamp(capsule.direction, 0, 2);
      const float along = dir == 0 ? scale.x : dir == 1 ? scale.y : scale.z;
      const float across = dir == 0   ? std::max(scale.y, scale.z)
                           : dir == 1 ? std::max(scale.x, scale.z)
                                      : std::max(scale.x, scale.y);
      const float radius = std::fabs(capsule.radius) * across;
      const float straight = std::max(0.0f, std::fabs(capsule.height) * along - 2 * radius);
      if (dir == 0)
        made = std::make_unique<btCapsuleShapeX>(radius, straight);
      else if (dir == 2)
        made = std::make_unique<btCapsuleShapeZ>(radius, straight);
      else
        made = std::make_unique<btCapsuleShape>(radius, straight);
      break;
    }
    case ColliderKind::Mesh: {
      const Mesh* mesh = static_cast<const MeshCollider&>(collider).sharedMesh().get();
      if (!mesh || mesh->vertices().empty()) return nullptr;
      if (!moving) return MakeTriangleMesh(*mesh, scale);
      auto hull = std::make_unique<btConvexHullShape>();
      for (Vec3 v : mesh->vertices())
        hull->addPoint(ToBt(Scale(v, collider.transform().lossyScale())), false);
      hull->recalcLocalAabb();
      hull->setMargin(kHullMargin);
      made = std::move(hull);
      break;
    }
  }
  if (!made) return nullptr;
  owned_.push_back(std::move(made));
  return owned_.back().get();
}

std::unique_ptr<BulletShape> BulletShape::ForBody(const std::vector<Collider*>& colliders,
                                                  const Transform& bodyTransform) {
  std::unique_ptr<BulletShape> result(new BulletShape);
  BulletShape& s = *result;
  const bool lone = colliders.size() == 1 && &colliders[0]->transform() == &bodyTransform &&
                    colliders[0]->center == Vec3{};
  if (lone) {
    s.root_ = s.Make(*colliders[0], true);
    if (s.root_) return result;
  }
  if (colliders.empty()) {
    s.owned_.push_back(std::make_unique<btEmptyShape>());
    s.root_ = s.owned_.back().get();
    s.empty_ = true;
    return result;
  }
  auto compound = std::make_unique<btCompoundShape>(false, static_cast<int>(colliders.size()));
  const btTransform toBody = PoseOf(bodyTransform).inverse();
  for (Collider* c : colliders) {
    btCollisionShape* child = s.Make(*c, true);
    if (!child) {
      // A collider without a usable shape still holds its child slot, so child indices
      // keep matching the collider list.
      s.owned_.push_back(std::make_unique<btEmptyShape>());
      child = s.owned_.back().get();
    }
    const Transform& t = c->transform();
    btTransform local = toBody * PoseOf(t);
    local.setOrigin(local * ToBt(Scale(c->center, t.lossyScale())));
    compound->addChildShape(local, child);
  }
  s.root_ = compound.get();
  s.compound_ = true;
  s.owned_.push_back(std::move(compound));
  return result;
}

std::unique_ptr<BulletShape> BulletShape::ForStatic(const Collider& collider, btTransform& pose) {
  std::unique_ptr<BulletShape> result(new BulletShape);
  const Transform& t = collider.transform();
  pose = PoseOf(t);
  pose.setOrigin(pose * ToBt(Scale(collider.center, t.lossyScale())));
  result->root_ = result->Make(collider, false);
  if (!result->root_) {
    result->owned_.push_back(std::make_unique<btEmptyShape>());
    result->root_ = result->owned_.back().get();
    result->empty_ = true;
  }
  return result;
}

bool BulletShape::Refit(const MeshCollider& collider) {
  const Mesh* mesh = collider.sharedMesh().get();
  if (!mesh || !triangles_ || compound_ || mesh->triangles() != indices_ ||
      mesh->vertices().size() * 3 != vertices_.size())
    return false;
  const Vec3 scale = Abs(collider.transform().lossyScale());
  size_t i = 0;
  for (Vec3 v : mesh->vertices()) {
    const Vec3 s = Scale(v, scale);
    vertices_[i++] = s.x;
    vertices_[i++] = s.y;
    vertices_[i++] = s.z;
  }
  auto* bvh = static_cast<btBvhTriangleMeshShape*>(root_);
  btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
  for (size_t k = 0; k < vertices_.size(); k += 3) {
    const btVector3 p(vertices_[k], vertices_[k + 1], vertices_[k + 2]);
    lo.setMin(p);
    hi.setMax(p);
  }
  bvh->refitTree(lo, hi);
  return true;
}

}  // namespace paw
