// Smoothing-angle normals: vertex normals that stay smooth across gently curved surfaces and
// sharp where faces meet at more than a given angle (on meshes whose sharp edges have
// separate vertices). A soft body dents a mesh several times a second, so besides the whole
// calculation there is an incremental one that recomputes only what a move of a few vertices
// can change and gives the same normals.
#pragma once

#include <cstdint>
#include <span>
#include <unordered_map>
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

/// The same calculation, prepared once for a mesh (position groups, triangle adjacency), then
/// repeated only where vertices moved, with the same result as the whole calculation. The
/// groups of Build are kept while the moved vertices keep them (vertices at one place move
/// together, as a dent moves them); a move that splits or joins groups builds them again.
class SmoothingAngleNormals {
 public:
  /// Groups the corners of `mesh` as it is now and links each vertex to its triangles.
  void Build(const Mesh& mesh, float angleDegrees);
  bool built() const { return built_; }
  /// Every normal from scratch; the groups of Build are checked against every position.
  void ComputeAll(Mesh& mesh);
  /// After the vertices in `moved` changed position: the face normals of their triangles and
  /// the vertex normals of every group those triangles touch, written in place.
  void Update(Mesh& mesh, std::span<const int> moved);

 private:
  /// A position rounded to the grid that decides which positions are equal.
  struct Key {
    long long x = 0, y = 0, z = 0;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const;
  };
  static Key KeyOf(Vec3 p);
  /// Follows the moved vertices' groups to their new keys; false when the groups themselves
  /// changed (a group split, or two met).
  bool KeepGroups(const std::vector<Vec3>& positions, std::span<const int> moved);
  Vec3 CornerNormal(int corner) const;
  void NextMark();
  void ComputeFace(const std::vector<Vec3>& positions, int triangle);

  bool built_ = false;
  float angle_ = 60;
  float cosLimit_ = 0.5f;
  int vertexCount_ = 0;
  std::vector<int> triangles_;     // valid triangles of sub-mesh 0, three indices each
  std::vector<Vec3> faceNormals_;  // per triangle
  std::vector<int> vertexGroup_;   // per vertex; -1 for a vertex in no triangle
  std::vector<int> lastCorner_;    // per vertex: the corner that sets its normal, or -1
  // Compressed lists: a group's corners (in triangle order) and its distinct vertices, and a
  // vertex's triangles.
  std::vector<int> groupCornerStart_, groupCorners_;
  std::vector<int> groupVertexStart_, groupVertices_;
  std::vector<int> vertexTriangleStart_, vertexTriangles_;
  std::vector<Key> groupKey_;
  std::unordered_map<Key, int, KeyHash> groupOfKey_;
  // Scratch of Update, kept so that a steady stream of dents allocates nothing.
  std::vector<std::uint32_t> triangleMark_, groupMark_;
  std::vector<int> touchedGroups_;
  std::vector<std::uint32_t> keyMark_;
  std::vector<int> allVertices_;
  std::uint32_t mark_ = 0;
};

}  // namespace paw
