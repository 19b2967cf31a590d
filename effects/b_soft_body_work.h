// What a soft prop works with: its own copy of the mesh it dents, and the grid, box and
// normals that follow the dents. Stages build the same props from the same few meshes at
// every load, so the set-up of each source mesh is worked out once and copied, and a prop
// that goes leaves its copy's room to the next prop of the same mesh.
#pragma once

#include <memory>
#include <vector>

#include "effects/block_bounds.h"
#include "effects/vertex_grid.h"
#include "platform/mesh_normals.h"
#include "platform/render.h"

namespace paw {

struct SoftBodyWork {
  VertexGrid grid;
  BlockBounds bounds;
  SmoothingAngleNormals normals;
  // The calculation has seen every move of the positions, so its normals are those of the
  // current positions and a dent needs to recompute only the ones it can change. It starts
  // from the mesh of wake-up; a move without a normal pass (or with the plain normals)
  // leaves it behind until the next whole calculation.
  bool normalsFollow = true;
  // The mesh holds the calculation's normals. Not at first: until the first dent the mesh
  // keeps the asset's own, whatever they are.
  bool meshHasNormals = false;
  // The vertices of the dent being applied, and where they go.
  std::vector<int> moved;
  std::vector<Vec3> movedTo;
  VertexRange movedRange;
  // Vertices moved since the collider last heard of them (a relax does not tell it).
  VertexRange colliderBehind;

  /// Grid, box and normals over `mesh` as it is now, nothing moved yet.
  void Build(const Mesh& mesh, float normalAngle);
  /// Becomes what `built` is, in this one's own room, with the room a set-up makes.
  void CopyFrom(const SoftBodyWork& built);
};

/// A soft prop's own mesh and working state.
struct SoftBodyCopy {
  std::shared_ptr<Mesh> mesh;
  std::shared_ptr<SoftBodyWork> work;
};

/// A copy of `source` and the working state over it, as a new prop starts: the same as a
/// fresh copy and a fresh SoftBodyWork::Build, in the room a prop of `source` left when
/// there is one that nothing else still holds.
SoftBodyCopy TakeSoftBodyCopy(const std::shared_ptr<const Mesh>& source, float normalAngle);
/// A prop of `source` is done with `copy`: it is kept for the next one.
void KeepSoftBodyCopy(const std::shared_ptr<const Mesh>& source, SoftBodyCopy copy);

}  // namespace paw
