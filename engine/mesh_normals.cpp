// Smoothing-angle normals: corners grouped by rounded position once, face normals and the
// normals of the affected groups recomputed per change.
#include "platform/mesh_normals.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_map>

namespace paw {

namespace {

// Turns per-item counts into start offsets (one more entry than items).
void CountsToStarts(std::vector<int>& starts) {
  int sum = 0;
  for (int& s : starts) {
    const int c = s;
    s = sum;
    sum += c;
  }
}

}  // namespace

size_t SmoothingAngleNormals::KeyHash::operator()(const Key& k) const {
  std::uint64_t h = static_cast<std::uint64_t>(k.x) * 0x9E3779B97F4A7C15ull;
  h ^= static_cast<std::uint64_t>(k.y) + 0x7F4A7C159E3779B9ull + (h << 6) + (h >> 2);
  h ^= static_cast<std::uint64_t>(k.z) + 0x94D049BB133111EBull + (h << 6) + (h >> 2);
  return static_cast<size_t>(h);
}

namespace {
// Nearest integer, halves away from zero, without a call into the maths library: keys are
// taken for every moved vertex of every dent.
long long Round(double v) {
  return static_cast<long long>(v + (v >= 0 ? 0.5 : -0.5));
}
}  // namespace

SmoothingAngleNormals::Key SmoothingAngleNormals::KeyOf(Vec3 p) {
  constexpr double kScale = 100000.0;
  return {Round(static_cast<double>(p.x) * kScale), Round(static_cast<double>(p.y) * kScale),
          Round(static_cast<double>(p.z) * kScale)};
}

void RecalculateNormalsSmoothingAngle(Mesh& mesh, float angleDegrees) {
  SmoothingAngleNormals normals;
  normals.Build(mesh, angleDegrees);
  normals.ComputeAll(mesh);
}

void SmoothingAngleNormals::Build(const Mesh& mesh, float angleDegrees) {
  const auto& positions = mesh.vertices();
  vertexCount_ = static_cast<int>(positions.size());
  angle_ = angleDegrees;
  cosLimit_ = std::cos(angleDegrees * std::numbers::pi_v<float> / 180.0f);

  triangles_.clear();
  const auto& source = mesh.GetTriangles(0);
  for (size_t t = 0; t + 2 < source.size(); t += 3) {
    const int a = source[t], b = source[t + 1], c = source[t + 2];
    if (std::min({a, b, c}) < 0 || std::max({a, b, c}) >= vertexCount_) continue;
    triangles_.insert(triangles_.end(), {a, b, c});
  }
  const int triangleCount = static_cast<int>(triangles_.size() / 3);
  const int cornerCount = triangleCount * 3;

  // Groups: vertices whose rounded positions are equal, numbered as first met.
  vertexGroup_.assign(static_cast<size_t>(vertexCount_), -1);
  lastCorner_.assign(static_cast<size_t>(vertexCount_), -1);
  groupOfKey_.clear();
  groupOfKey_.reserve(static_cast<size_t>(vertexCount_));
  groupKey_.clear();
  int groupCount = 0;
  for (int corner = 0; corner < cornerCount; ++corner) {
    const int v = triangles_[static_cast<size_t>(corner)];
    lastCorner_[static_cast<size_t>(v)] = corner;
    if (vertexGroup_[static_cast<size_t>(v)] >= 0) continue;
    const Key key = KeyOf(positions[static_cast<size_t>(v)]);
    auto [it, added] = groupOfKey_.try_emplace(key, groupCount);
    if (added) {
      ++groupCount;
      groupKey_.push_back(key);
    }
    vertexGroup_[static_cast<size_t>(v)] = it->second;
  }

  // A group's corners, in triangle order.
  groupCornerStart_.assign(static_cast<size_t>(groupCount) + 1, 0);
  for (int corner = 0; corner < cornerCount; ++corner)
    ++groupCornerStart_[static_cast<size_t>(
        vertexGroup_[static_cast<size_t>(triangles_[static_cast<size_t>(corner)])])];
  CountsToStarts(groupCornerStart_);
  groupCorners_.assign(static_cast<size_t>(cornerCount), 0);
  {
    std::vector<int> fill(groupCornerStart_.begin(), groupCornerStart_.end() - 1);
    for (int corner = 0; corner < cornerCount; ++corner) {
      const int g = vertexGroup_[static_cast<size_t>(triangles_[static_cast<size_t>(corner)])];
      groupCorners_[static_cast<size_t>(fill[static_cast<size_t>(g)]++)] = corner;
    }
  }

  // A group's distinct vertices, and a vertex's triangles.
  groupVertexStart_.assign(static_cast<size_t>(groupCount) + 1, 0);
  for (int v = 0; v < vertexCount_; ++v)
    if (int g = vertexGroup_[static_cast<size_t>(v)]; g >= 0)
      ++groupVertexStart_[static_cast<size_t>(g)];
  CountsToStarts(groupVertexStart_);
  groupVertices_.assign(static_cast<size_t>(groupVertexStart_.back()), 0);
  {
    std::vector<int> fill(groupVertexStart_.begin(), groupVertexStart_.end() - 1);
    for (int v = 0; v < vertexCount_; ++v)
      if (int g = vertexGroup_[static_cast<size_t>(v)]; g >= 0)
        groupVertices_[static_cast<size_t>(fill[static_cast<size_t>(g)]++)] = v;
  }
  vertexTriangleStart_.assign(static_cast<size_t>(vertexCount_) + 1, 0);
  for (int corner = 0; corner < cornerCount; ++corner)
    ++vertexTriangleStart_[static_cast<size_t>(triangles_[static_cast<size_t>(corner)])];
  CountsToStarts(vertexTriangleStart_);
  vertexTriangles_.assign(static_cast<size_t>(cornerCount), 0);
  {
    std::vector<int> fill(vertexTriangleStart_.begin(), vertexTriangleStart_.end() - 1);
    for (int corner = 0; corner < cornerCount; ++corner)
      vertexTriangles_[static_cast<size_t>(
          fill[static_cast<size_t>(triangles_[static_cast<size_t>(corner)])]++)] = corner / 3;
  }

  faceNormals_.assign(static_cast<size_t>(triangleCount), Vec3{});
  triangleMark_.assign(static_cast<size_t>(triangleCount), 0);
  groupMark_.assign(static_cast<size_t>(groupCount), 0);
  keyMark_.assign(static_cast<size_t>(groupCount), 0);
  touchedGroups_.clear();
  touchedGroups_.reserve(64);
  allVertices_.resize(static_cast<size_t>(vertexCount_));
  for (int v = 0; v < vertexCount_; ++v)
    allVertices_[static_cast<size_t>(v)] = v;
  mark_ = 0;
  built_ = true;
}

void SmoothingAngleNormals::ComputeFace(const std::vector<Vec3>& positions, int triangle) {
  const size_t t = static_cast<size_t>(triangle) * 3;
  const Vec3 a = positions[static_cast<size_t>(triangles_[t])];
  const Vec3 b = positions[static_cast<size_t>(triangles_[t + 1])];
  const Vec3 c = positions[static_cast<size_t>(triangles_[t + 2])];
  faceNormals_[static_cast<size_t>(triangle)] = Cross(b - a, c - a).normalized();
}

Vec3 SmoothingAngleNormals::CornerNormal(int corner) const {
  const int v = triangles_[static_cast<size_t>(corner)];
  const Vec3 own = faceNormals_[static_cast<size_t>(corner / 3)];
  const int g = vertexGroup_[static_cast<size_t>(v)];
  Vec3 sum;
  for (int i = groupCornerStart_[static_cast<size_t>(g)];
       i < groupCornerStart_[static_cast<size_t>(g) + 1]; ++i) {
    const int other = groupCorners_[static_cast<size_t>(i)];
    const Vec3 face = faceNormals_[static_cast<size_t>(other / 3)];
    // The angle test on the clamped cosine, as acos(clamped) <= limit.
    if (triangles_[static_cast<size_t>(other)] == v ||
        std::clamp(Dot(face, own), -0.99999f, 0.99999f) >= cosLimit_)
      sum += face;
  }
  return sum.normalized();
}

void SmoothingAngleNormals::NextMark() {
  if (++mark_ == 0) {  // the marks wrapped: start them over
    std::fill(triangleMark_.begin(), triangleMark_.end(), 0);
    std::fill(groupMark_.begin(), groupMark_.end(), 0);
    std::fill(keyMark_.begin(), keyMark_.end(), 0);
    mark_ = 1;
  }
}

void SmoothingAngleNormals::ComputeAll(Mesh& mesh) {
  if (!built_ || static_cast<int>(mesh.vertices().size()) != vertexCount_) {
    Build(mesh, angle_);
  } else {
    // Every vertex may have moved: the groups are checked against all positions.
    NextMark();
    if (!KeepGroups(mesh.vertices(), allVertices_)) Build(mesh, angle_);
  }
  const auto& positions = mesh.vertices();
  for (int t = 0; t < static_cast<int>(faceNormals_.size()); ++t)
    ComputeFace(positions, t);
  std::vector<Vec3> normals(static_cast<size_t>(vertexCount_));
  for (int v = 0; v < vertexCount_; ++v)
    if (int corner = lastCorner_[static_cast<size_t>(v)]; corner >= 0)
      normals[static_cast<size_t>(v)] = CornerNormal(corner);
  mesh.SetNormals(std::move(normals));
}

bool SmoothingAngleNormals::KeepGroups(const std::vector<Vec3>& positions,
                                       std::span<const int> moved) {
  for (int v : moved) {
    if (v < 0 || v >= vertexCount_) continue;
    const int g = vertexGroup_[static_cast<size_t>(v)];
    if (g < 0 || keyMark_[static_cast<size_t>(g)] == mark_) continue;
    keyMark_[static_cast<size_t>(g)] = mark_;
    const Key key = KeyOf(positions[static_cast<size_t>(v)]);
    // Every vertex of the group must still share one place.
    for (int i = groupVertexStart_[static_cast<size_t>(g)];
         i < groupVertexStart_[static_cast<size_t>(g) + 1]; ++i)
      if (const int u = groupVertices_[static_cast<size_t>(i)];
          u != v && !(KeyOf(positions[static_cast<size_t>(u)]) == key))
        return false;
    const Key old = groupKey_[static_cast<size_t>(g)];
    if (key == old) continue;
    // The map's own node moves to the new key, so following a dent allocates nothing; a key
    // that another group holds means the two met.
    auto node = groupOfKey_.extract(old);
    node.key() = key;
    auto placed = groupOfKey_.insert(std::move(node));
    if (!placed.inserted) {
      placed.node.key() = old;
      groupOfKey_.insert(std::move(placed.node));
      return false;
    }
    groupKey_[static_cast<size_t>(g)] = key;
  }
  return true;
}

void SmoothingAngleNormals::Update(Mesh& mesh, std::span<const int> moved) {
  if (!built_ || static_cast<int>(mesh.vertices().size()) != vertexCount_ ||
      static_cast<int>(mesh.normals().size()) != vertexCount_) {
    ComputeAll(mesh);
    return;
  }
  NextMark();
  const auto& positions = mesh.vertices();
  if (!KeepGroups(positions, moved)) {
    // Rare (vertices that shared a place no longer do, or meet): the whole calculation.
    Build(mesh, angle_);
    ComputeAll(mesh);
    return;
  }
  touchedGroups_.clear();
  for (int v : moved) {
    if (v < 0 || v >= vertexCount_) continue;
    for (int i = vertexTriangleStart_[static_cast<size_t>(v)];
         i < vertexTriangleStart_[static_cast<size_t>(v) + 1]; ++i) {
      const int t = vertexTriangles_[static_cast<size_t>(i)];
      if (triangleMark_[static_cast<size_t>(t)] == mark_) continue;
      triangleMark_[static_cast<size_t>(t)] = mark_;
      ComputeFace(positions, t);
      for (int k = 0; k < 3; ++k) {
        const int g = vertexGroup_[static_cast<size_t>(
            triangles_[static_cast<size_t>(t) * 3 + static_cast<size_t>(k)])];
        if (groupMark_[static_cast<size_t>(g)] == mark_) continue;
        groupMark_[static_cast<size_t>(g)] = mark_;
        touchedGroups_.push_back(g);
      }
    }
  }
  // Every vertex of a touched group has its deciding corner in that group.
  for (int g : touchedGroups_)
    for (int i = groupVertexStart_[static_cast<size_t>(g)];
         i < groupVertexStart_[static_cast<size_t>(g) + 1]; ++i) {
      const int v = groupVertices_[static_cast<size_t>(i)];
      mesh.SetNormal(v, CornerNormal(lastCorner_[static_cast<size_t>(v)]));
    }
}

}  // namespace paw
