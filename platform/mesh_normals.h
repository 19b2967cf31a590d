// Smoothing-angle normals: vertex normals that stay smooth across gently curved surfaces and
// sharp where faces meet at more than a given angle (on meshes whose sharp edges have
// separate vertices). A soft body dents a mesh several times a second, so besides the whole
// calculation there is an incremental one that recomputes only what a move of a few vertices
// can change and gives the same normals.
#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "platform/render.h"

namespace paw {

/// Replaces every normal of `mesh` by its smoothing-angle normal. Each triangle of the first
/// sub-mesh gets its unit face normal (Cross(b - a, c - a), not weighted by area); triangle
/// corners are grouped by vertex position (each coordinate x 100000, rounded, equal); each
/// corner's normal is the normalised sum of the face normals of the corners of its group that
/// share its vertex index or whose face normal lies within `angleDegrees` of its own. Where a
/// vertex has several corners the last one (in triangle order) sets its normal; a vertex in
/// no triangle gets a zero normal.
void RecalculateNormalsSmoothingAngle(Mesh& mesh, float angleDegrees);

/// The same calculation, prepared once for a mesh (position groups, each vertex's corners),
/// then repeated only where vertices moved, with the same result as the whole calculation.
/// The groups follow the moves: a group whose vertices move together just changes place, and
/// one that splits, or meets another, is regrouped on the spot from its own vertices.
class SmoothingAngleNormals {
 public:
  /// Groups the corners of `mesh` as it is now and works out every normal of these
  /// positions. The normals are kept here (normals()); the mesh's own are left alone.
  void Build(const Mesh& mesh, float angleDegrees);
  /// Becomes what `built` is, in this one's own room, with the room for dents that Build
  /// makes: the set-up of one mesh is worked out once and copied for each user of it.
  void CopyFrom(const SmoothingAngleNormals& built);
  bool built() const { return built_; }
  /// The normals of the positions last seen by Build, ComputeAll or Update.
  const std::vector<Vec3>& normals() const { return normals_; }
  /// Every normal from scratch, for positions that may all have moved; written to the mesh.
  void ComputeAll(Mesh& mesh);
  /// After the vertices in `moved` (and no others) changed position since the last call: the
  /// face normals of their triangles and the vertex normals of every group those triangles
  /// touch, here and in the mesh, whose other normals must already be these (ComputeAll, or
  /// normals() set on it).
  void Update(Mesh& mesh, std::span<const int> moved);

 private:
  /// A position rounded to the grid that decides which positions are equal.
  struct Key {
    long long x = 0, y = 0, z = 0;
    bool operator==(const Key&) const = default;
  };
  static Key KeyOf(const Vec3& p);
  static std::uint32_t HashOf(const Key& k);

  /// A group's place and its corners (ascending, the order the whole calculation sums them
  /// in) and distinct vertices, as runs of the two pools. A free group has no vertices.
  struct Group {
    Key key;
    std::uint32_t hash = 0;  // of the key
    int cornerBegin = 0, cornerEnd = 0;
    int vertexBegin = 0, vertexEnd = 0;
  };
  /// A slot of the open-addressed table from key to group, with the key's hash at hand so
  /// that probing seldom reads a group: group -1 is an empty slot.
  struct Slot {
    std::uint32_t hash = 0;
    int group = -1;
  };
  /// A group of the moved vertices and the place its vertices now share, if they share one.
  struct Pending {
    int group;
    Key key;
    std::uint32_t hash;
    bool together;
  };

  /// Brings the groups in line with the positions after the vertices in `moved` moved;
  /// groups whose vertices changed go on touchedGroups_ (marked).
  void Regroup(const std::vector<Vec3>& positions, std::span<const int> moved);
  int NewGroup(const Key& key, std::uint32_t hash);
  /// Gives each changed group its new runs of corners and vertices.
  void RebuildChangedGroups();
  /// Drops the old runs, leaving room for this many more corners and vertices.
  void CompactPools(size_t moreCorners, size_t moreVertices);
  /// The group at `key`, or -1 with `free` set to the slot where one would go (the table
  /// has room for one more).
  int FindGroup(const Key& key, std::uint32_t hash, size_t& free);
  void InsertGroup(int group, size_t slot);
  void EraseGroup(int group);
  void GrowTable();

  /// Room for the regroupings and dents to come, so that they allocate nothing.
  void ReserveRoom();
  Vec3 CornerNormal(int corner) const;
  void NextMark();
  void ComputeFace(const std::vector<Vec3>& positions, int triangle);
  void Touch(int group);

  bool built_ = false;
  float angle_ = 60;
  float cosLimit_ = 0.5f;
  int vertexCount_ = 0;
  std::vector<int> triangles_;     // valid triangles of sub-mesh 0, three indices each
  std::vector<Vec3> faceNormals_;  // per triangle
  std::vector<Vec3> normals_;      // per vertex
  std::vector<int> lastCorner_;    // per vertex: the corner that sets its normal, or -1
  std::vector<int> vertexCornerStart_, vertexCorners_;  // a vertex's corners, ascending
  std::vector<int> vertexGroup_;                        // per vertex; -1 for one in no triangle
  std::vector<Group> groups_;
  std::vector<int> cornerPool_, vertexPool_;
  std::vector<int> freeGroups_;
  std::vector<Slot> slots_;
  int liveGroups_ = 0;
  // Scratch of Update, kept so that a steady stream of dents allocates nothing.
  std::vector<std::uint32_t> triangleMark_, groupMark_, keyMark_;
  std::vector<int> touchedGroups_;
  std::vector<int> faces_;  // the triangles of the moved vertices
  std::vector<Pending> pending_;
  std::vector<std::pair<int, int>> joins_;  // (group, vertex) gained by a regroup
  std::vector<int> dissolved_, members_, corners_;
  std::vector<int> allVertices_;
  std::uint32_t mark_ = 0;
};

}  // namespace paw
