// Mesh: vertex, normal and sub-mesh triangle storage, with the normal and bounds passes that
// the builders, the soft body and the polygon generator rely on.
#include <algorithm>

#include "platform/render.h"

namespace paw {

// Stores a mesh's vertices, normals and per-sub-mesh index lists, and notes each replacement as
// changed values when the count stays the same, or as a changed layout otherwise.
// RecalculateNormals and RecalculateBounds work from the stored vertices. SetVertices calls
// neither, so a caller that moves vertices runs them afterwards.
void Mesh::SetVertices(std::vector<Vec3> vertices) {
  const bool sameCount = vertices.size() == vertices_.size();
  vertices_ = std::move(vertices);
  if (sameCount)
    NoteVerticesChanged(0, static_cast<int>(vertices_.size()));
  else
    NoteLayoutChanged();
}

void Mesh::CopyFrom(const Mesh& other) {
  if (&other == this) return;
  name = other.name;
  vertices_ = other.vertices_;
  normals_ = other.normals_;
  subMeshes_ = other.subMeshes_;
  bounds_ = other.bounds_;
  NoteLayoutChanged();
  // Comes after NoteLayoutChanged, so the copy ends with an empty dirty range counted from the
  // revision that call leaves.
  dirty_ = {};
  dirtySince_ = revision_;
}

void Mesh::SetNormals(std::vector<Vec3> normals) {
  const bool sameCount = normals.size() == normals_.size();
  normals_ = std::move(normals);
  if (sameCount)
    NoteVerticesChanged(0, static_cast<int>(normals_.size()));
  else
    NoteLayoutChanged();
}

const std::vector<int>& Mesh::GetTriangles(int subMesh) const {
  // A lasting empty list, so that an index out of range still has something to return by
  // reference.
  static const std::vector<int> none;
  if (subMesh < 0 || subMesh >= subMeshCount()) return none;
  return subMeshes_[static_cast<size_t>(subMesh)];
}

void Mesh::SetTriangles(std::vector<int> triangles, int subMesh) {
  if (subMesh < 0) return;
  // Skipped places become empty sub-meshes: with one present, setting index 3 leaves 1 and 2
  // empty.
  if (subMesh >= subMeshCount()) subMeshes_.resize(static_cast<size_t>(subMesh) + 1);
  subMeshes_[static_cast<size_t>(subMesh)] = std::move(triangles);
  NoteLayoutChanged();
}

std::vector<int> Mesh::triangles() const {
  std::vector<int> all;
  for (const auto& list : subMeshes_)
    all.insert(all.end(), list.begin(), list.end());
  return all;
}

void Mesh::RecalculateNormals() {
  // The unnormalised cross product of a triangle is twice its area along its normal, so
  // summing them weights each face by its area.
  std::vector<Vec3> sums(vertices_.size());
  const int count = static_cast<int>(vertices_.size());
  for (const auto& list : subMeshes_) {
    // Leftover indices that form no whole triangle are ignored: of 7, the last is unused.
    for (size_t t = 0; t + 2 < list.size(); t += 3) {
      int a = list[t], b = list[t + 1], c = list[t + 2];
      // A triangle naming a missing vertex is left out, as it would read and write past the
      // arrays.
      if (std::min({a, b, c}) < 0 || std::max({a, b, c}) >= count) continue;
      Vec3 va = vertices_[static_cast<size_t>(a)];
      Vec3 face =
          Cross(vertices_[static_cast<size_t>(b)] - va, vertices_[static_cast<size_t>(c)] - va);
      for (int i : {a, b, c})
        sums[static_cast<size_t>(i)] += face;
    }
  }
  for (Vec3& n : sums)
    n = n.normalized();
  SetNormals(std::move(sums));
}

void Mesh::RecalculateBounds() {
  if (vertices_.empty()) {
    bounds_ = {};
  } else {
    Vec3 lo = vertices_.front(), hi = vertices_.front();
    for (Vec3 v : vertices_) {
      lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
      hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    // Stored as centre and half size: x from -1 to 3 gives centre 1 and half size 2.
    bounds_ = {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
  }
  ++revision_;
}

}  // namespace paw
