// BulletShape: collider values turned into Bullet shapes.
#include "backends/bullet/bullet_shape.h"

#include "backends/bullet/mesh_tree_cache.h"

#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>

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
// The local box Bullet's mesh shape works out for itself on being made, in one pass rather
// than its six walks over every triangle (one each way along each axis): per direction, the
// first corner furthest along it, in the order the shape walks them (triangle by triangle,
// corner by corner), and the shape's margin (a mesh has none) beyond it.
// False, leaving the shape to work it out, when a corner is out of the vertices' range.
bool MeshShapeBox(const std::vector<btScalar>& xyz, const std::vector<int>& indices, btVector3& lo,
                  btVector3& hi) {
  constexpr btScalar kMargin = 0;
  const btVector3 along[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  btScalar best[6];
  btVector3 corner[6];
  for (int d = 0; d < 6; ++d) {
    best[d] = -BT_LARGE_FLOAT;
    corner[d].setValue(0, 0, 0);
  }
  const size_t corners = indices.size() / 3 * 3;  // whole triangles only
  for (size_t c = 0; c < corners; ++c) {
    const size_t k = static_cast<size_t>(indices[c]) * 3;
    if (indices[c] < 0 || k + 2 >= xyz.size()) return false;
    const btVector3 p(xyz[k], xyz[k + 1], xyz[k + 2]);
    for (int d = 0; d < 6; ++d)
      if (const btScalar dot = along[d].dot(p); dot > best[d]) {
        best[d] = dot;
        corner[d] = p;
      }
  }
  for (int i = 0; i < 3; ++i) {
    hi[i] = corner[2 * i][i] + kMargin;
    lo[i] = corner[2 * i + 1][i] - kMargin;
  }
  return true;
}

// Bullet's mesh shape with its local box within reach, so that a partial refit of our own
// can grow it the way the shape's own partial refit does.
class RefittableMeshShape : public btBvhTriangleMeshShape {
 public:
  using btBvhTriangleMeshShape::btBvhTriangleMeshShape;
  void GrowLocalAabb(const btVector3& lo, const btVector3& hi) {
    m_localAabbMin.setMin(lo);
    m_localAabbMax.setMax(hi);
  }
};
// The smallest side a leaf's box gets when the tree is built, so that a flat triangle still
// has a box with some thickness.
constexpr btScalar kMinLeafSide = 0.002f;
// Convex hulls get a thin margin: Bullet grows them by it, and a thick one would make mesh
// bodies stand off the ground.
constexpr btScalar kHullMargin = 0.005f;
}  // namespace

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

bool ShapeKey::Matches(const Collider& collider, ColliderKind colliderKind) const {
  if (kind != static_cast<int>(colliderKind) + 1 || !(center == collider.center)) return false;
  switch (colliderKind) {
    case ColliderKind::Box:
      if (!(size == static_cast<const BoxCollider&>(collider).size)) return false;
      break;
    case ColliderKind::Sphere:
      if (!(size == Vec3{static_cast<const SphereCollider&>(collider).radius, 0, 0})) return false;
      break;
    case ColliderKind::Capsule: {
      const auto& capsule = static_cast<const CapsuleCollider&>(collider);
      if (!(size == Vec3{capsule.radius, capsule.height, static_cast<float>(capsule.direction)}))
        return false;
      break;
    }
    case ColliderKind::Mesh: {
      const auto& m = static_cast<const MeshCollider&>(collider);
      if (mesh != m.sharedMesh().get() || meshAssignments != PhysicsAccess::MeshAssignments(m))
        return false;
      break;
    }
  }
  // The scale goes through the parents: last.
  return scale == collider.transform().lossyScale();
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

bool BulletShape::TakeTriangles(const Mesh& mesh, Vec3 scale, btVector3& lo, btVector3& hi) {
  // Copied into the lists' own room: a shape taken into again (the probe of kept trees)
  // then allocates nothing for a mesh no larger than the last one.
  vertices_.clear();
  vertices_.reserve(mesh.vertices().size() * 3);
  for (Vec3 v : mesh.vertices()) {
    const Vec3 s = Scale(v, scale);
    vertices_.insert(vertices_.end(), {s.x, s.y, s.z});
  }
  size_t indexCount = 0;
  for (int i = 0; i < mesh.subMeshCount(); ++i)
    indexCount += mesh.GetTriangles(i).size();
  indices_.clear();
  indices_.reserve(indexCount);
  for (int i = 0; i < mesh.subMeshCount(); ++i)
    indices_.insert(indices_.end(), mesh.GetTriangles(i).begin(), mesh.GetTriangles(i).end());
  if (indices_.size() < 3 || vertices_.empty()) return false;
  // The tree is quantised over a box with room around the mesh, so that vertices moved in
  // place (dents) stay inside it and a partial refit can follow them.
  BoxOf(vertices_, lo, hi);
  const btVector3 room = Room(lo, hi);
  lo -= room;
  hi += room;
  return true;
}

std::unique_ptr<BulletShape> BulletShape::TakeStaticMesh(const MeshCollider& collider,
                                                         std::unique_ptr<BulletShape> into) {
  const Mesh* mesh = collider.sharedMesh().get();
  if (!mesh || mesh->vertices().empty()) return nullptr;
  std::unique_ptr<BulletShape> result =
      into ? std::move(into) : std::unique_ptr<BulletShape>(new BulletShape);
  BulletShape& s = *result;
  if (!s.TakeTriangles(*mesh, Abs(collider.transform().lossyScale()), s.treeMin_, s.treeMax_))
    return nullptr;
  s.builtFrom_ = mesh;
  s.builtLayout_ = mesh->layoutRevision();
  return result;
}

bool BulletShape::TreeKept() const {
  return MeshTreeCache::Holds(vertices_, indices_, treeMin_, treeMax_);
}

void BulletShape::BuildStaticMesh() {
  const btVector3 lo = treeMin_, hi = treeMax_;
  root_ = BuildTriangleMesh(lo, hi);
}

btCollisionShape* BulletShape::MakeTriangleMesh(const Mesh& mesh, Vec3 scale) {
  btVector3 lo, hi;
  if (!TakeTriangles(mesh, scale, lo, hi)) return nullptr;
  builtFrom_ = &mesh;
  builtLayout_ = mesh.layoutRevision();
  return BuildTriangleMesh(lo, hi);
}

btCollisionShape* BulletShape::BuildTriangleMesh(const btVector3& lo, const btVector3& hi) {
  triangles_ = std::make_unique<btTriangleIndexVertexArray>(
      static_cast<int>(indices_.size() / 3), indices_.data(), 3 * static_cast<int>(sizeof(int)),
      static_cast<int>(vertices_.size() / 3), vertices_.data(),
      3 * static_cast<int>(sizeof(btScalar)));
  if (btVector3 shapeLo, shapeHi; MeshShapeBox(vertices_, indices_, shapeLo, shapeHi))
    triangles_->setPremadeAabb(shapeLo, shapeHi);
  auto shape = std::make_unique<RefittableMeshShape>(triangles_.get(), true, lo, hi, false);
  tree_ = MeshTreeCache::TreeFor(*triangles_, vertices_, indices_, lo, hi);
  shape->setOptimizedBvh(tree_.get());
  owned_.push_back(std::move(shape));
  NoteTreeBounds(lo, hi);
  IndexTree();
  return owned_.back().get();
}

void BulletShape::NoteTreeBounds(const btVector3& lo, const btVector3& hi) {
  treeMin_ = lo;
  treeMax_ = hi;
}

void BulletShape::IndexTree() {
  auto* bvh = static_cast<btBvhTriangleMeshShape*>(owned_.back().get())->getOptimizedBvh();
  auto& nodes = bvh->getQuantizedNodeArray();
  const int triangleCount = static_cast<int>(indices_.size() / 3);
  const int vertexCount = static_cast<int>(vertices_.size() / 3);
  // Every triangle is a leaf, and a binary tree of n leaves has 2n - 1 nodes, stored depth
  // first: the left child follows its parent, the right child follows the left child's
  // subtree.
  const int nodeCount = std::min(std::max(0, 2 * triangleCount - 1), nodes.size());
  leafOf_.assign(static_cast<size_t>(triangleCount), -1);
  parentOf_.assign(static_cast<size_t>(nodeCount), -1);
  for (int i = 0; i < nodeCount; ++i) {
    const btQuantizedBvhNode& node = nodes[i];
    if (node.isLeafNode()) {
      if (node.getTriangleIndex() < triangleCount)
        leafOf_[static_cast<size_t>(node.getTriangleIndex())] = i;
      continue;
    }
    const int left = i + 1;
    const int right = left + (nodes[left].isLeafNode() ? 1 : nodes[left].getEscapeIndex());
    parentOf_[static_cast<size_t>(left)] = i;
    if (right < nodeCount) parentOf_[static_cast<size_t>(right)] = i;
  }
  subtreeOf_.assign(static_cast<size_t>(nodeCount), -1);
  const auto& subtrees = bvh->getSubtreeInfoArray();
  for (int h = 0; h < subtrees.size(); ++h)
    if (subtrees[h].m_rootNodeIndex < nodeCount)
      subtreeOf_[static_cast<size_t>(subtrees[h].m_rootNodeIndex)] = h;
  marked_.assign(static_cast<size_t>((nodeCount + 63) / 64), 0);
  firstMarkedWord_ = static_cast<int>(marked_.size());
  lastMarkedWord_ = -1;

  vertexTriangleStart_.assign(static_cast<size_t>(vertexCount) + 1, 0);
  for (int index : indices_)
    if (index >= 0 && index < vertexCount) ++vertexTriangleStart_[static_cast<size_t>(index)];
  int sum = 0;
  for (int& start : vertexTriangleStart_) {
    const int count = start;
    start = sum;
    sum += count;
  }
  vertexLeaves_.assign(static_cast<size_t>(sum), -1);
  std::vector<int> fill(vertexTriangleStart_.begin(), vertexTriangleStart_.end() - 1);
  for (size_t corner = 0; corner < indices_.size(); ++corner)
    if (const int index = indices_[corner]; index >= 0 && index < vertexCount)
      // The corners of a partial triangle at the end have no leaf.
      vertexLeaves_[static_cast<size_t>(fill[static_cast<size_t>(index)]++)] =
          corner / 3 < leafOf_.size() ? leafOf_[corner / 3] : -1;
}

void BulletShape::MarkTriangle(int triangle) {
  const int n = leafOf_[static_cast<size_t>(triangle)];
  if (n < 0) return;
  marked_[static_cast<size_t>(n >> 6)] |= std::uint64_t{1} << (n & 63);
  firstMarkedWord_ = std::min(firstMarkedWord_, n >> 6);
  lastMarkedWord_ = std::max(lastMarkedWord_, n >> 6);
}

namespace {
// Bullet's tree keeps its quantisation to itself; these reach it, so that a refit can
// quantise a leaf's box in scalars, with the very arithmetic of btQuantizedBvh::quantize.
struct QuantisationOf : btQuantizedBvh {
  static constexpr btVector3 btQuantizedBvh::*kMin = &QuantisationOf::m_bvhAabbMin;
  static constexpr btVector3 btQuantizedBvh::*kScale = &QuantisationOf::m_bvhQuantization;
};
}  // namespace

BulletShape::Quantiser BulletShape::TreeQuantiser() const {
  const btQuantizedBvh& bvh = *static_cast<btBvhTriangleMeshShape*>(root_)->getOptimizedBvh();
  const btVector3& min = bvh.*QuantisationOf::kMin;
  const btVector3& scale = bvh.*QuantisationOf::kScale;
  return {{min.x(), min.y(), min.z()}, {scale.x(), scale.y(), scale.z()}};
}

// The leaf's box as the tree's build makes it, over its triangle's corners now.
void BulletShape::LeafBox(const Quantiser& q, const btQuantizedBvhNode& leaf, unsigned short lo[3],
                          unsigned short hi[3]) const {
  const btScalar* xyz = vertices_.data();
  const int* corner = &indices_[static_cast<size_t>(leaf.getTriangleIndex()) * 3];
  const btScalar* a = xyz + static_cast<size_t>(corner[0]) * 3;
  const btScalar* b = xyz + static_cast<size_t>(corner[1]) * 3;
  const btScalar* c = xyz + static_cast<size_t>(corner[2]) * 3;
  for (int k = 0; k < 3; ++k) {
    btScalar min = std::min(std::min(a[k], b[k]), c[k]);
    btScalar max = std::max(std::max(a[k], b[k]), c[k]);
    if (max - min < kMinLeafSide) {
      max += kMinLeafSide * btScalar(0.5);
      min -= kMinLeafSide * btScalar(0.5);
    }
    // Every vertex lies inside the tree's box (the room was checked), so no clamping. The
    // rounding makes the box cover the triangle: lows even and down, highs odd and up.
    const btScalar qlo = (min - q.min[k]) * q.scale[k];
    const btScalar qhi = (max - q.min[k]) * q.scale[k];
    lo[k] = static_cast<unsigned short>(static_cast<unsigned short>(qlo) & 0xfffe);
    hi[k] = static_cast<unsigned short>(static_cast<unsigned short>(qhi + btScalar(1)) | 1);
  }
}

void BulletShape::RefitMarkedNodes() {
  auto* bvh = static_cast<btBvhTriangleMeshShape*>(root_)->getOptimizedBvh();
  auto& nodes = bvh->getQuantizedNodeArray();
  auto& subtrees = bvh->getSubtreeInfoArray();
  const Quantiser quantiser = TreeQuantiser();
  // Children sit after their parents, so going down the node numbers refits every child
  // before its parent; a node whose box changed marks its parent, and the refit stops
  // climbing where the boxes stay as they were.
  for (int w = lastMarkedWord_; w >= firstMarkedWord_; --w) {
    std::uint64_t& word = marked_[static_cast<size_t>(w)];
    while (word != 0) {
      const int b = 63 - std::countl_zero(word);
      word &= ~(std::uint64_t{1} << b);
      const int n = w * 64 + b;
      btQuantizedBvhNode& node = nodes[n];
      unsigned short lo[3], hi[3];
      if (node.isLeafNode()) {
        LeafBox(quantiser, node, lo, hi);
      } else {
        const btQuantizedBvhNode& left = nodes[n + 1];
        const btQuantizedBvhNode& right =
            nodes[n + 1 + (left.isLeafNode() ? 1 : left.getEscapeIndex())];
        for (int k = 0; k < 3; ++k) {
          lo[k] = std::min(left.m_quantizedAabbMin[k], right.m_quantizedAabbMin[k]);
          hi[k] = std::max(left.m_quantizedAabbMax[k], right.m_quantizedAabbMax[k]);
        }
      }
      bool changed = false;
      for (int k = 0; k < 3; ++k) {
        changed |= lo[k] != node.m_quantizedAabbMin[k] || hi[k] != node.m_quantizedAabbMax[k];
        node.m_quantizedAabbMin[k] = lo[k];
        node.m_quantizedAabbMax[k] = hi[k];
      }
      if (!changed) continue;
      if (const int h = subtreeOf_[static_cast<size_t>(n)]; h >= 0)
        subtrees[h].setAabbFromQuantizeNode(node);
      if (const int parent = parentOf_[static_cast<size_t>(n)]; parent >= 0) {
        marked_[static_cast<size_t>(parent >> 6)] |= std::uint64_t{1} << (parent & 63);
        firstMarkedWord_ = std::min(firstMarkedWord_, parent >> 6);
      }
    }
  }
  firstMarkedWord_ = static_cast<int>(marked_.size());
  lastMarkedWord_ = -1;
}

void BulletShape::GrowAboveMarkedLeaves() {
  auto* bvh = static_cast<btBvhTriangleMeshShape*>(root_)->getOptimizedBvh();
  auto& nodes = bvh->getQuantizedNodeArray();
  auto& subtrees = bvh->getSubtreeInfoArray();
  const Quantiser quantiser = TreeQuantiser();
  for (int w = lastMarkedWord_; w >= firstMarkedWord_; --w) {
    std::uint64_t word = marked_[static_cast<size_t>(w)];
    marked_[static_cast<size_t>(w)] = 0;
    for (; word != 0; word &= word - 1) {
      const int n = w * 64 + std::countr_zero(word);
      btQuantizedBvhNode& leaf = nodes[n];
      unsigned short lo[3], hi[3];
      LeafBox(quantiser, leaf, lo, hi);
      // Compared and stored as the node's twelve bytes of box, not six shorts one by one.
      unsigned short box[6] = {lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]};
      static_assert(offsetof(btQuantizedBvhNode, m_quantizedAabbMax) == 3 * sizeof(unsigned short));
      if (std::memcmp(leaf.m_quantizedAabbMin, box, sizeof box) == 0) continue;
      std::memcpy(leaf.m_quantizedAabbMin, box, sizeof box);
      if (const int h = subtreeOf_[static_cast<size_t>(n)]; h >= 0)
        subtrees[h].setAabbFromQuantizeNode(leaf);
      // Every node holds the boxes below it, so a node grown to hold the leaf's new box is
      // what the old box joined with its children's new ones gives, and a node that already
      // holds it has every node above it holding it too: the climb stops there.
      for (int up = parentOf_[static_cast<size_t>(n)]; up >= 0;
           up = parentOf_[static_cast<size_t>(up)]) {
        btQuantizedBvhNode& node = nodes[up];
        bool grew = false;
        for (int k = 0; k < 3; ++k) {
          if (lo[k] < node.m_quantizedAabbMin[k]) {
            node.m_quantizedAabbMin[k] = lo[k];
            grew = true;
          }
          if (hi[k] > node.m_quantizedAabbMax[k]) {
            node.m_quantizedAabbMax[k] = hi[k];
            grew = true;
          }
        }
        if (!grew) break;
        if (const int h = subtreeOf_[static_cast<size_t>(up)]; h >= 0)
          subtrees[h].setAabbFromQuantizeNode(node);
      }
    }
  }
  firstMarkedWord_ = static_cast<int>(marked_.size());
  lastMarkedWord_ = -1;
}

void BulletShape::Requantize() {
  btVector3 lo, hi;
  BoxOf(vertices_, lo, hi);
  // Room of at least half the old box on every side: a prop dented further and further
  // doubles its box each time, so this is seldom needed.
  btVector3 room = Room(lo, hi);
  room.setMax((treeMax_ - treeMin_) * btScalar(0.5));
  btVector3 newMin = treeMin_, newMax = treeMax_;
  newMin.setMin(lo - room);
  newMax.setMax(hi + room);
  auto* shape = static_cast<RefittableMeshShape*>(root_);
  // The same quantisation the build sets up, over the new box; then every leaf and every
  // node above it again, which is a refit over all triangles, not a build.
  shape->getOptimizedBvh()->setQuantizationValues(newMin, newMax);
  for (int t = 0; t < static_cast<int>(leafOf_.size()); ++t)
    MarkTriangle(t);
  RefitMarkedNodes();
  shape->GrowLocalAabb(lo, hi);
  NoteTreeBounds(newMin, newMax);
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
  // Only the vertices that really moved count (a range of indices also holds vertices that
  // did not, far away on another row of the mesh): their triangles' leaves and the nodes
  // above them are refitted, and the box over their old and new places grows the shape's.
  const Vec3* source = mesh->vertices().data();
  btScalar* xyz = vertices_.data();
  // The box over the moved vertices' old and new places, as scalars (btVector3's min and
  // max go through memory here, on every moved vertex).
  btScalar lo[3] = {BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT};
  btScalar hi[3] = {-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT};
  bool anyMoved = false;
  // The marked words' span, kept here rather than in the members while marking.
  int firstWord = firstMarkedWord_, lastWord = lastMarkedWord_;
  // One vertex: moved to its new place when it moved, with its triangles' leaves marked.
  const auto follow = [&](int v) {
    btScalar* p = xyz + static_cast<size_t>(v) * 3;
    // Read in place, as scalars (a copied vector goes through the stack).
    const Vec3& at = source[static_cast<size_t>(v)];
    const btScalar s[3] = {at.x * scale.x, at.y * scale.y, at.z * scale.z};
    if (p[0] == s[0] && p[1] == s[1] && p[2] == s[2]) return;
    for (int k = 0; k < 3; ++k) {
      lo[k] = std::min({lo[k], p[k], s[k]});
      hi[k] = std::max({hi[k], p[k], s[k]});
      p[k] = s[k];
    }
    anyMoved = true;
    for (int i = vertexTriangleStart_[static_cast<size_t>(v)];
         i < vertexTriangleStart_[static_cast<size_t>(v) + 1]; ++i)
      if (const int n = vertexLeaves_[static_cast<size_t>(i)]; n >= 0) {
        marked_[static_cast<size_t>(n >> 6)] |= std::uint64_t{1} << (n & 63);
        firstWord = std::min(firstWord, n >> 6);
        lastWord = std::max(lastWord, n >> 6);
      }
  };
  // Runs of vertices that stayed put (most of a range) are passed over a chunk at a time:
  // an unscaled shape holds the very bytes of the mesh's positions.
  static_assert(sizeof(Vec3) == 3 * sizeof(btScalar));
  constexpr int kChunk = 8;
  int v = first;
  if (scale == Vec3::one()) {
    for (; v + kChunk <= end; v += kChunk) {
      if (std::memcmp(xyz + static_cast<size_t>(v) * 3, source + v, kChunk * sizeof(Vec3)) == 0)
        continue;
      for (int u = v; u < v + kChunk; ++u)
        follow(u);
    }
  }
  for (; v < end; ++v)
    follow(v);
  firstMarkedWord_ = firstWord;
  lastMarkedWord_ = lastWord;
  if (!anyMoved) return true;
  bool roomy = true;
  for (int k = 0; k < 3; ++k)
    roomy = roomy && lo[k] > treeMin_[k] && hi[k] < treeMax_[k];
  if (roomy) {
    GrowAboveMarkedLeaves();
    static_cast<RefittableMeshShape*>(root_)->GrowLocalAabb(btVector3(lo[0], lo[1], lo[2]),
                                                            btVector3(hi[0], hi[1], hi[2]));
  } else {
    // Past the room the tree was quantised with: the same tree over a bigger box.
    Requantize();
  }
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

namespace {
// A lone collider on the body's own object, with no offset: its shape is the body's.
bool IsLone(const std::vector<Collider*>& colliders, const Transform& bodyTransform) {
  return colliders.size() == 1 && &colliders[0]->transform() == &bodyTransform &&
         colliders[0]->center == Vec3{};
}
// Shapes made from the collider's values alone (not from a mesh that may change in place).
bool IsPrimitive(ColliderKind kind) {
  return kind == ColliderKind::Box || kind == ColliderKind::Sphere || kind == ColliderKind::Capsule;
}
}  // namespace

std::unique_ptr<BulletShape> BulletShape::ForBody(const std::vector<Collider*>& colliders,
                                                  const Transform& bodyTransform) {
  std::unique_ptr<BulletShape> result(new BulletShape);
  BulletShape& s = *result;
  if (IsLone(colliders, bodyTransform)) {
    s.root_ = s.Make(*colliders[0], true);
    if (s.root_) {
      if (IsPrimitive(colliders[0]->kind())) s.loneKey_ = ShapeKey::Of(*colliders[0]);
      return result;
    }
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

bool BulletShape::Fits(const std::vector<Collider*>& colliders,
                       const Transform& bodyTransform) const {
  return loneKey_.kind != 0 && IsLone(colliders, bodyTransform) &&
         loneKey_.Matches(*colliders[0], colliders[0]->kind());
}

std::unique_ptr<BulletShape> BulletShape::ForStatic(const Collider& collider, btTransform& pose) {
  std::unique_ptr<BulletShape> result(new BulletShape);
  pose = StaticPose(collider);
  result->root_ = result->Make(collider, false);
  if (!result->root_) {
    result->owned_.push_back(std::make_unique<btEmptyShape>());
    result->root_ = result->owned_.back().get();
    result->empty_ = true;
  }
  return result;
}

btTransform BulletShape::StaticPose(const Collider& collider) {
  const Transform& t = collider.transform();
  btTransform pose = PoseOf(t);
  pose.setOrigin(pose * ToBt(Scale(collider.center, t.lossyScale())));
  return pose;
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
