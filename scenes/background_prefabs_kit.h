// The kit the background prefabs are built with: plain paints, drawn pieces without
// colliders, the shapes the engine's builders lack (cones, cylinders, discs, rings, rounded
// boxes, drums), a batch that merges many small pieces into one mesh of a few colour slots
// (a whole fence or a sky of stars is one draw), the ground every background stands on and
// the soft props that dent when struck.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine.h"
#include "platform/render.h"
#include "scenes/background_prefabs.h"
#include "scenes/kept_meshes.h"

namespace paw {

class BSoftBody;

namespace backdrop {

/// A plain material; smoothness 0 is chalk, 1 is polished.
std::shared_ptr<Material> Paint(std::string name, Color color, float smoothness = 0.15f);

/// A drawn piece under `parent`: a mesh and one material per sub-mesh, no collider.
GameObject& Piece(Transform& parent, std::string name, std::shared_ptr<Mesh> mesh,
                  std::initializer_list<std::shared_ptr<Material>> materials, Vec3 position,
                  Quat rotation = Quat::identity(), Vec3 scale = Vec3::one());

/// A piece's mesh made once per process under `name` (see KeptMesh): `build` makes it the
/// first time, and every later load draws the same.
template <class Build>
const std::shared_ptr<Mesh>& Kept(std::string_view name, Build&& build) {
  return KeptMesh(name, {}, std::forward<Build>(build));
}

/// An upright cone, its base on y = 0 and its tip at `height`.
std::shared_ptr<Mesh> Cone(float radius, float height, int segments = 16);
/// An upright cylinder with flat ends, centred on the origin. `tipRadius` narrows the top
/// (a tree trunk, a lamp post); a negative value keeps it straight.
std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments = 16, float tipRadius = -1);
/// A flat disc facing up.
std::shared_ptr<Mesh> Disc(float radius, int segments = 32);
/// A ring lying flat (about the y axis): `ring` from the centre to the middle of the tube.
std::shared_ptr<Mesh> Torus(float ring, float tube, int ringSegments, int tubeSegments);
/// A sphere pulled out toward a box of half-size `half`: squareness 2 is an ellipsoid, the
/// larger, the sharper the edges. Subdivision 3 gives 642 vertices.
std::shared_ptr<Mesh> RoundedBox(Vec3 half, float squareness, int subdivisions = 3);
/// A cylinder along x with domed ends of `dome` height: a hay bale, a log, a rolled towel.
std::shared_ptr<Mesh> Drum(float radius, float length, float dome, int segments = 24);
/// A sphere with its surface pushed in and out by a fixed pattern: a rock or a snow drift.
/// `seed` picks the pattern; `roughness` is the fraction of the radius it moves.
std::shared_ptr<Mesh> Lump(Vec3 half, float roughness, int seed, int subdivisions = 2);

/// A fixed scatter value in [0, 1) for item `i` and channel `salt`: props are strewn the
/// same way every time, without touching the game's shared random generator.
float Scatter(int i, int salt);

/// Many pieces merged into one mesh: each piece placed, turned and scaled, its triangles in
/// the sub-mesh of its colour slot.
class MeshBatch {
 public:
  void Add(const Mesh& piece, Vec3 position, Quat rotation = Quat::identity(),
           Vec3 scale = Vec3::one(), int slot = 0);
  int vertexCount() const { return static_cast<int>(vertices_.size()); }
  /// The merged mesh; the batch hands its lists over and is empty afterwards.
  std::shared_ptr<Mesh> Build(std::string name);

 private:
  std::vector<Vec3> vertices_;
  std::vector<Vec3> normals_;
  std::vector<std::vector<int>> slots_;
};

/// How big the ground of every background is: far wider than any camera sees to the
/// horizon, so no edge ever shows.
inline constexpr float kGroundSize = 240;
/// How thick its collider is, below y = 0: parts falling fast never pass through.
inline constexpr float kGroundThickness = 1;

/// The ground named "Ground" under `root`: a flat floor whose top is y = 0, on the
/// "Ground" layer, with a box collider kGroundThickness deep.
GameObject& Ground(Transform& root, Color color);

/// The root of a background of that kind, named after it, under `parent`: its SkyColor and
/// its ground.
GameObject& Root(BackgroundKind kind, Transform* parent);

/// Flat patches of a second colour strewn on the ground between `lo` and `hi` (x and z), so a
/// wide floor does not read as one flat sheet; none falls where the fighters stand. Each
/// layer of patches lies at its own `lift` above the ground (a few millimetres), so that
/// overlapping layers never flicker.
GameObject& Patches(Transform& root, std::string name, Color color, int count, int salt, Vec3 lo,
                    Vec3 hi, float minRadius, float maxRadius, float lift = 0.003f);

/// The slowest strike that dents a soft prop of a background.
inline constexpr float kSoftDentingSpeed = 2;

/// A static prop that dents where it is struck: its mesh drawn and used as its collider,
/// with a BSoftBody. Its mesh is its own, so it dents on its own.
BSoftBody& SoftProp(Transform& root, std::string name, std::shared_ptr<Mesh> mesh, Color color,
                    Vec3 position, Quat rotation = Quat::identity(), float smoothness = 0.35f);

/// Where every background keeps its soft props, next to the fight but out of the fighters'
/// way: behind the player's cat (which stands at the origin facing +z), a little to its left
/// so the over-the-shoulder view (from behind its right) looks past it; and to the side of
/// the fight away from the side view (which looks from +x), past the opponent, where every
/// camera sees it beside the fighters rather than behind them.
inline constexpr Vec3 kBehindCat{-0.35f, 0, -0.9f};
inline constexpr Vec3 kBesideFight{-1.5f, 0, 1.85f};

}  // namespace backdrop
}  // namespace paw
