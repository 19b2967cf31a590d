// MeshTreeCache: Bullet's tree over the triangles of a static mesh, built once per distinct
// mesh for the process. A scene load builds its props again from the same recipes, so their
// meshes come back equal and each gets a copy of the tree made the first time, which is the
// same tree a new build would give, for a fraction of the work.
#pragma once

#include <btBulletCollisionCommon.h>

#include <memory>
#include <vector>

namespace paw {

class MeshTreeCache {
 public:
  /// A tree of its own (the caller may refit it) over `triangles`, whose arrays are `vertices`
  /// (x, y, z each, scale applied) and `indices`, quantised over the box `lo`..`hi`.
  static std::unique_ptr<btOptimizedBvh> TreeFor(btStridingMeshInterface& triangles,
                                                 const std::vector<btScalar>& vertices,
                                                 const std::vector<int>& indices,
                                                 const btVector3& lo, const btVector3& hi);
  /// Whether a tree over these arrays and box is kept, for TreeFor to copy.
  static bool Holds(const std::vector<btScalar>& vertices, const std::vector<int>& indices,
                    const btVector3& lo, const btVector3& hi);
  /// Lets go of every kept tree: the next shape of each mesh builds its tree again.
  static void Forget();
};

}  // namespace paw
