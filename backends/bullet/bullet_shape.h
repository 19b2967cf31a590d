// BulletShape: the Bullet collision shape of a body (its colliders, one shape or a compound
// with one child per collider, in order) or of one static collider, with everything the
// shape needs kept alive beside it (child shapes, triangle data).
#pragma once

#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics.h"

namespace paw {

/// The values a collider's shape was built from; a change means a rebuild.
struct ShapeKey {
  int kind = 0;  ///< 0 for no shape, else ColliderKind + 1
  Vec3 center, size, scale;
  const Mesh* mesh = nullptr;
  std::uint64_t meshAssignments = 0;
  bool operator==(const ShapeKey&) const = default;

  static ShapeKey Of(const Collider& collider);
  /// Whether Of(collider) would equal this key, worked out without making it; `kind` is
  /// the collider's.
  bool Matches(const Collider& collider, ColliderKind kind) const;
};

// Inline: every body and contact point goes through them each step.
inline btVector3 ToBt(Vec3 v) {
  return {v.x, v.y, v.z};
}
inline Vec3 FromBt(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(Quat q) {
  return {q.x, q.y, q.z, q.w};
}
inline Quat FromBt(const btQuaternion& q) {
  return {q.x(), q.y(), q.z(), q.w()};
}
/// The world pose of a transform, without its scale.
btTransform PoseOf(const Transform& t);

class BulletShape {
 public:
  /// The shape of a body whose world pose is `bodyPose`. A lone collider on the body's own
  /// object with no offset is used directly; otherwise child i of a compound is collider i.
  /// An empty list gives a shape that touches nothing.
  static std::unique_ptr<BulletShape> ForBody(const std::vector<Collider*>& colliders,
                                              const Transform& bodyTransform);
  /// The shape of a static collider; `pose` receives the world pose its object must have.
  static std::unique_ptr<BulletShape> ForStatic(const Collider& collider, btTransform& pose);
  /// The first half of ForStatic for a static mesh collider: a copy of the mesh's triangles
  /// at the collider's scale. Nothing of the collider or its mesh is read after it, so the
  /// second half, BuildStaticMesh, may run on another thread. Null for a mesh without
  /// triangles. `into`, a shape taken before and never built, is taken into again, with the
  /// room of its lists.
  static std::unique_ptr<BulletShape> TakeStaticMesh(const MeshCollider& collider,
                                                     std::unique_ptr<BulletShape> into = nullptr);
  /// Whether the tree of a taken mesh was built before in this process, so that building
  /// the shape only copies it.
  bool TreeKept() const;
  /// Builds a taken mesh's Bullet shape and tree: the same shape ForStatic gives.
  void BuildStaticMesh();
  /// The world pose a static collider's object must have for its shape.
  static btTransform StaticPose(const Collider& collider);

  /// Whether ForBody(colliders, bodyTransform) would make this very shape again, so that it
  /// can stand: a lone box, sphere or capsule built from equal values.
  bool Fits(const std::vector<Collider*>& colliders, const Transform& bodyTransform) const;

  BulletShape(const BulletShape&) = delete;
  BulletShape& operator=(const BulletShape&) = delete;
  ~BulletShape();

  btCollisionShape* shape() const { return root_; }
  bool isCompound() const { return compound_; }
  bool isEmpty() const { return empty_; }
  /// Moves the triangles of a static mesh shape to `mesh`'s vertices when the triangles are
  /// the same ones; false when the shape must be built again.
  bool Refit(const MeshCollider& collider);
  /// Moves the vertices `range` of a static mesh shape to the collider's mesh and refits only
  /// the leaves of their triangles and the nodes above those. Vertices moved past the room
  /// the tree was quantised with have it quantised again over a bigger box. False when the
  /// shape must be built again instead: other triangles or vertex count.
  bool RefitVertices(const MeshCollider& collider, VertexRange range);

 private:
  BulletShape() = default;
  /// One collider's own shape (scale applied), owned by this object.
  btCollisionShape* Make(const Collider& collider, bool moving);
  btCollisionShape* MakeTriangleMesh(const Mesh& mesh, Vec3 scale);
  /// The mesh shape over the triangles taken, its tree quantised over `lo`..`hi`.
  btCollisionShape* BuildTriangleMesh(const btVector3& lo, const btVector3& hi);
  /// Fills the triangle arrays from `mesh` at `scale`, and the box the tree is quantised
  /// over; false for a mesh with no triangle.
  bool TakeTriangles(const Mesh& mesh, Vec3 scale, btVector3& lo, btVector3& hi);

  // A static mesh shape's tree: the shape uses it without owning it, and goes first.
  std::unique_ptr<btOptimizedBvh> tree_;
  std::vector<std::unique_ptr<btCollisionShape>> owned_;
  std::unique_ptr<btTriangleIndexVertexArray> triangles_;
  /// Links the vertices to their triangles and the triangles to the tree's nodes, so that a
  /// partial refit can go from moved vertices to the nodes above them.
  void IndexTree();
  /// Marks the leaf of triangle `triangle` for the refit.
  void MarkTriangle(int triangle);
  /// Works out the marked nodes again, and the nodes above them as far as their boxes
  /// change, each as its children's boxes joined, children before parents; clears the marks.
  void RefitMarkedNodes();
  /// Works out the marked leaves again, and grows the nodes above each changed leaf to hold
  /// its new box as far up as they do not (inner boxes only grow: still holding all below
  /// them, if looser); clears the marks. Only leaves may be marked.
  void GrowAboveMarkedLeaves();
  /// The tree's quantisation: a point p goes to (p - min) x scale, axis by axis.
  struct Quantiser {
    btScalar min[3], scale[3];
  };
  Quantiser TreeQuantiser() const;
  void LeafBox(const Quantiser& q, const btQuantizedBvhNode& leaf, unsigned short lo[3],
               unsigned short hi[3]) const;
  /// Quantises the tree over a bigger box, with room around the mesh as it is now, and
  /// refits every node to it: for vertices that moved past the old box's room.
  void Requantize();
  void NoteTreeBounds(const btVector3& lo, const btVector3& hi);

  std::vector<btScalar> vertices_;
  std::vector<int> indices_;
  // The box the tree's quantisation covers: vertices may move anywhere inside it.
  btVector3 treeMin_{0, 0, 0}, treeMax_{0, 0, 0};
  // A vertex's triangles' leaf nodes (-1 for a triangle with no leaf), from its start.
  std::vector<int> vertexTriangleStart_, vertexLeaves_;
  std::vector<int> leafOf_;            // per triangle: its leaf node
  std::vector<int> parentOf_;          // per node; -1 for the root
  std::vector<int> subtreeOf_;         // per node: the subtree header it roots, or -1
  std::vector<std::uint64_t> marked_;  // one bit per node
  int firstMarkedWord_ = 0, lastMarkedWord_ = -1;
  // What a lone box, sphere or capsule of a body was built from; no kind for other shapes.
  ShapeKey loneKey_;
  const Mesh* builtFrom_ = nullptr;
  std::uint64_t builtLayout_ = 0;
  btCollisionShape* root_ = nullptr;
  bool compound_ = false;
  bool empty_ = false;
};

}  // namespace paw
