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
void BoxOf(const std::vector<btScalar>& xyz, btVector3& lo, btVector3& hi) {
  lo.setValue(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
  hi = -lo;
  for (size_t k = 0; k + 2 < xyz.size(); k += 3) {
    const btVector3 p(xyz[k], xyz[k + 1], xyz[k + 2]);
    lo.setMin(p);
    hi.setMax(p);
  }
}
// Room on each side of a mesh's box for its vertices to move into: half its largest size,
// and at least half a unit, so that a flat mesh can be dented too.
btVector3 Room(const btVector3& lo, const btVector3& hi) {
  const btVector3 size = hi - lo;
  const btScalar r = std::max(btScalar(0.5), size[size.maxAxis()] * btScalar(0.5));
  return {r, r, r};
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
  builtFrom_ = &mesh;
  builtLayout_ = mesh.layoutRevision();
  triangles_ = std::make_unique<btTriangleIndexVertexArray>(
      static_cast<int>(indices_.size() / 3), indices_.data(), 3 * static_cast<int>(sizeof(int)),
      static_cast<int>(vertices_.size() / 3), vertices_.data(),
      3 * static_cast<int>(sizeof(btScalar)));
  btVector3 lo, hi;
  BoxOf(vertices_, lo, hi);
  // The tree is quantised over a box with room around the mesh, so that vertices moved in
  // place (dents) stay inside it and a partial refit can follow them.
  const btVector3 room = Room(lo, hi);
  owned_.push_back(
      std::make_unique<btBvhTriangleMeshShape>(triangles_.get(), true, lo - room, hi + room, true));
  NoteTreeBounds(lo - room, hi + room);
  return owned_.back().get();
}

void BulletShape::NoteTreeBounds(const btVector3& lo, const btVector3& hi) {
  treeMin_ = lo;
  treeMax_ = hi;
  auto* bvh = static_cast<btBvhTriangleMeshShape*>(owned_.back().get())->getOptimizedBvh();
  subtreeRoot_.assign(static_cast<size_t>(bvh->getQuantizedNodeArray().size()), 0);
  const auto& subtrees = bvh->getSubtreeInfoArray();
  for (int i = 0; i < subtrees.size(); ++i)
    subtreeRoot_[static_cast<size_t>(subtrees[i].m_rootNodeIndex)] = 1;
}

void BulletShape::RefitAboveSubtrees() {
  auto* bvh = static_cast<btBvhTriangleMeshShape*>(root_)->getOptimizedBvh();
  auto& nodes = bvh->getQuantizedNodeArray();
  // Nodes are stored depth first: the left child follows its parent, the right child
  // follows the left child's subtree.
  auto refit = [&](auto& self, int index) -> void {
    btQuantizedBvhNode& node = nodes[index];
    if (node.isLeafNode() || subtreeRoot_[static_cast<size_t>(index)]) return;
    const int left = index + 1;
    const int right = left + (nodes[left].isLeafNode() ? 1 : nodes[left].getEscapeIndex());
    self(self, left);
    self(self, right);
    for (int k = 0; k < 3; ++k) {
      node.m_quantizedAabbMin[k] =
          std::min(nodes[left].m_quantizedAabbMin[k], nodes[right].m_quantizedAabbMin[k]);
      node.m_quantizedAabbMax[k] =
          std::max(nodes[left].m_quantizedAabbMax[k], nodes[right].m_quantizedAabbMax[k]);
    }
  };
  if (nodes.size() > 0) refit(refit, 0);
}

bool BulletShape::RefitVertices(const MeshCollider& collider, VertexRange range) {
  const Mesh* mesh = collider.sharedMesh().get();
  // The layout revision tells that the triangles and the vertex count are still those the
  // shape was built from, without comparing them.
  if (!mesh || !triangles_ || compound_ || mesh != builtFrom_ ||
      mesh->layoutRevision() != builtLayout_ || mesh->vertices().size() * 3 != vertices_.size())
    return false;
  const int count = static_cast<int>(mesh->vertices().size());
  const int first = std::clamp(range.first, 0, count);
  const int end = std::clamp(range.end(), first, count);
  if (first == end) return true;
  const Vec3 scale = Abs(collider.transform().lossyScale());
  // The box over the old and the new places of the vertices that really moved (a range of
  // indices also holds vertices that did not, far away on another row of the mesh): every
  // subtree that holds one of their triangles overlaps it, before the move and after.
  btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
  const auto& source = mesh->vertices();
  bool anyMoved = false;
  for (int v = first; v < end; ++v) {
    btScalar* p = &vertices_[static_cast<size_t>(v) * 3];
    const Vec3 s = Scale(source[static_cast<size_t>(v)], scale);
    if (p[0] == s.x && p[1] == s.y && p[2] == s.z) continue;
    const btVector3 before(p[0], p[1], p[2]);
    p[0] = s.x;
    p[1] = s.y;
    p[2] = s.z;
    lo.setMin(before);
    hi.setMax(before);
    lo.setMin(ToBt(s));
    hi.setMax(ToBt(s));
    anyMoved = true;
  }
  if (!anyMoved) return true;
  for (int k = 0; k < 3; ++k)
    if (lo[k] <= treeMin_[k] || hi[k] >= treeMax_[k]) return false;
  auto* bvh = static_cast<btBvhTriangleMeshShape*>(root_);
  bvh->partialRefitTree(lo, hi);
  RefitAboveSubtrees();
  return true;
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
  btVector3 lo, hi;
  BoxOf(vertices_, lo, hi);
  const btVector3 room = Room(lo, hi);
  bvh->refitTree(lo - room, hi + room);
  builtFrom_ = mesh;
  builtLayout_ = mesh->layoutRevision();
  treeMin_ = lo - room;
  treeMax_ = hi + room;
  return true;
}

}  // namespace paw
