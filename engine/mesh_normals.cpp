// Smoothing-angle normals: corners grouped by rounded position once, face normals and the
// normals of the affected groups recomputed per change, groups moved, split or joined where
// the change moved their vertices.
#include "platform/mesh_normals.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>
#include <utility>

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

// Nearest integer, halves away from zero, without a call into the maths library: keys are
// taken for every moved vertex of every dent.
long long Round(double v) {
  return static_cast<long long>(v + (v >= 0 ? 0.5 : -0.5));
}

// The triangle of a corner. Corners are never negative, and the unsigned division by 3 is a
// multiply and a shift, where the signed one takes twice the instructions: it is taken for
// every corner a dent's normals sum.
inline size_t TriangleOf(int corner) {
  return static_cast<unsigned>(corner) / 3u;
}

}  // namespace

SmoothingAngleNormals::Key SmoothingAngleNormals::KeyOf(const Vec3& p) {
  constexpr double kScale = 100000.0;
  return {Round(static_cast<double>(p.x) * kScale), Round(static_cast<double>(p.y) * kScale),
          Round(static_cast<double>(p.z) * kScale)};
}

std::uint32_t SmoothingAngleNormals::HashOf(const Key& k) {
  std::uint64_t h = static_cast<std::uint64_t>(k.x) * 0x9E3779B97F4A7C15ull;
  h ^= static_cast<std::uint64_t>(k.y) + 0x7F4A7C159E3779B9ull + (h << 6) + (h >> 2);
  h ^= static_cast<std::uint64_t>(k.z) + 0x94D049BB133111EBull + (h << 6) + (h >> 2);
  // A final mix, so that the low bits that pick the slot depend on every coordinate.
  h ^= h >> 31;
  h *= 0xBF58476D1CE4E5B9ull;
  h ^= h >> 29;
  return static_cast<std::uint32_t>(h);
}

void RecalculateNormalsSmoothingAngle(Mesh& mesh, float angleDegrees) {
  SmoothingAngleNormals normals;
  normals.Build(mesh, angleDegrees);
  mesh.SetNormals(normals.normals());
}

// ---------------------------------------------------------------- key table

int SmoothingAngleNormals::FindGroup(const Key& key, std::uint32_t hash, size_t& free) {
  if (static_cast<size_t>(liveGroups_ + 1) * 2 > slots_.size()) GrowTable();
  const size_t mask = slots_.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (slot.group < 0) {
      free = i;
      return -1;
    }
    if (slot.hash == hash && groups_[static_cast<size_t>(slot.group)].key == key) return slot.group;
  }
}

void SmoothingAngleNormals::InsertGroup(int group, size_t slot) {
  slots_[slot] = {groups_[static_cast<size_t>(group)].hash, group};
  ++liveGroups_;
}

void SmoothingAngleNormals::EraseGroup(int group) {
  const size_t mask = slots_.size() - 1;
  size_t i = groups_[static_cast<size_t>(group)].hash & mask;
  while (slots_[i].group != group) {
    if (slots_[i].group < 0) return;
    i = (i + 1) & mask;
  }
  // Backward shift: later entries of the run that may live in the freed slot move up, so
  // that lookups never meet a hole before their entry.
  for (size_t j = i;;) {
    j = (j + 1) & mask;
    const Slot& next = slots_[j];
    if (next.group < 0) break;
    const size_t home = next.hash & mask;
    const bool staysPut = i <= j ? (i < home && home <= j) : (i < home || home <= j);
    if (staysPut) continue;
    slots_[i] = next;
    i = j;
  }
  slots_[i] = {};
  --liveGroups_;
}

void SmoothingAngleNormals::GrowTable() {
  const size_t size = std::max<size_t>(16, std::bit_ceil(static_cast<size_t>(liveGroups_ + 1) * 4));
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(size, Slot{});
  const size_t mask = size - 1;
  for (const Slot& slot : old) {
    if (slot.group < 0) continue;
    size_t i = slot.hash & mask;
    while (slots_[i].group >= 0)
      i = (i + 1) & mask;
    slots_[i] = slot;
  }
}

// ---------------------------------------------------------------- one face, one corner

// The hot loops below read positions and faces in place, as scalars: copying a three-float
// vector out of an array goes through the stack, which costs more than the arithmetic. The
// sums are the same, term by term, as those of Cross, Dot and operator+.
inline void SmoothingAngleNormals::ComputeFace(const std::vector<Vec3>& positions, int triangle) {
  const int* corner = &triangles_[static_cast<size_t>(triangle) * 3];
  const Vec3& a = positions[static_cast<size_t>(corner[0])];
  const Vec3& b = positions[static_cast<size_t>(corner[1])];
  const Vec3& c = positions[static_cast<size_t>(corner[2])];
  const float ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
  const float vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
  const Vec3 cross{uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx};
  faceNormals_[static_cast<size_t>(triangle)] = cross.normalized();
}

inline Vec3 SmoothingAngleNormals::CornerNormal(int corner) const {
  const Vec3* faces = faceNormals_.data();
  const int* vertexOf = triangles_.data();
  const int v = vertexOf[corner];
  const Group& group = groups_[static_cast<size_t>(vertexGroup_[static_cast<size_t>(v)])];
  const int* pool = cornerPool_.data();
  float sx = 0, sy = 0, sz = 0;
  if (group.vertexEnd - group.vertexBegin == 1) {
    // A group of one vertex (every vertex of a mesh without seams): each of its corners
    // shares the vertex and counts without the angle test. The same sum, term by term.
    for (int i = group.cornerBegin; i < group.cornerEnd; ++i) {
      const Vec3& face = faces[TriangleOf(pool[i])];
      sx += face.x;
      sy += face.y;
      sz += face.z;
    }
    return Vec3{sx, sy, sz}.normalized();
  }
  const Vec3& own = faces[TriangleOf(corner)];
  const float ox = own.x, oy = own.y, oz = own.z, limit = cosLimit_;
  for (int i = group.cornerBegin; i < group.cornerEnd; ++i) {
    const int other = pool[i];
    const Vec3& face = faces[TriangleOf(other)];
    // The angle test on the clamped cosine, as acos(clamped) <= limit.
    if (vertexOf[other] == v ||
        std::clamp(face.x * ox + face.y * oy + face.z * oz, -0.99999f, 0.99999f) >= limit) {
      sx += face.x;
      sy += face.y;
      sz += face.z;
    }
  }
  return Vec3{sx, sy, sz}.normalized();
}

void SmoothingAngleNormals::NextMark() {
  if (++mark_ == 0) {  // the marks wrapped: start them over
    std::fill(triangleMark_.begin(), triangleMark_.end(), 0);
    std::fill(groupMark_.begin(), groupMark_.end(), 0);
    std::fill(keyMark_.begin(), keyMark_.end(), 0);
    mark_ = 1;
  }
}

inline void SmoothingAngleNormals::Touch(int group) {
  if (groupMark_[static_cast<size_t>(group)] == mark_) return;
  groupMark_[static_cast<size_t>(group)] = mark_;
  touchedGroups_.push_back(group);
}

// ---------------------------------------------------------------- set-up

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

  // A vertex's corners, ascending.
  vertexCornerStart_.assign(static_cast<size_t>(vertexCount_) + 1, 0);
  for (int corner = 0; corner < cornerCount; ++corner)
    ++vertexCornerStart_[static_cast<size_t>(triangles_[static_cast<size_t>(corner)])];
  CountsToStarts(vertexCornerStart_);
  vertexCorners_.assign(static_cast<size_t>(cornerCount), 0);
  {
    std::vector<int> fill(vertexCornerStart_.begin(), vertexCornerStart_.end() - 1);
    for (int corner = 0; corner < cornerCount; ++corner)
      vertexCorners_[static_cast<size_t>(
          fill[static_cast<size_t>(triangles_[static_cast<size_t>(corner)])]++)] = corner;
  }

  // Groups: vertices whose rounded positions are equal, numbered as first met.
  vertexGroup_.assign(static_cast<size_t>(vertexCount_), -1);
  lastCorner_.assign(static_cast<size_t>(vertexCount_), -1);
  groups_.clear();
  groups_.reserve(static_cast<size_t>(vertexCount_));
  freeGroups_.clear();
  liveGroups_ = 0;
  slots_.clear();
  slots_.assign(std::max<size_t>(16, std::bit_ceil(static_cast<size_t>(vertexCount_) * 2)), Slot{});
  for (int corner = 0; corner < cornerCount; ++corner) {
    const int v = triangles_[static_cast<size_t>(corner)];
    lastCorner_[static_cast<size_t>(v)] = corner;
    if (vertexGroup_[static_cast<size_t>(v)] >= 0) continue;
    const Key key = KeyOf(positions[static_cast<size_t>(v)]);
    const std::uint32_t hash = HashOf(key);
    size_t free = 0;
    int g = FindGroup(key, hash, free);
    if (g < 0) {
      g = static_cast<int>(groups_.size());
      groups_.push_back({key, hash});
      InsertGroup(g, free);
    }
    vertexGroup_[static_cast<size_t>(v)] = g;
  }
  const int groupCount = static_cast<int>(groups_.size());

  // A group's corners in triangle order, and its distinct vertices.
  std::vector<int> cornerStart(static_cast<size_t>(groupCount) + 1, 0);
  std::vector<int> vertexStart(static_cast<size_t>(groupCount) + 1, 0);
  for (int corner = 0; corner < cornerCount; ++corner)
    ++cornerStart[static_cast<size_t>(
        vertexGroup_[static_cast<size_t>(triangles_[static_cast<size_t>(corner)])])];
  for (int v = 0; v < vertexCount_; ++v)
    if (int g = vertexGroup_[static_cast<size_t>(v)]; g >= 0) ++vertexStart[static_cast<size_t>(g)];
  CountsToStarts(cornerStart);
  CountsToStarts(vertexStart);
  cornerPool_.assign(static_cast<size_t>(cornerCount), 0);
  vertexPool_.assign(static_cast<size_t>(vertexStart.back()), 0);
  for (int g = 0; g < groupCount; ++g) {
    Group& group = groups_[static_cast<size_t>(g)];
    group.cornerBegin = group.cornerEnd = cornerStart[static_cast<size_t>(g)];
    group.vertexBegin = group.vertexEnd = vertexStart[static_cast<size_t>(g)];
  }
  for (int corner = 0; corner < cornerCount; ++corner) {
    Group& group = groups_[static_cast<size_t>(
        vertexGroup_[static_cast<size_t>(triangles_[static_cast<size_t>(corner)])])];
    cornerPool_[static_cast<size_t>(group.cornerEnd++)] = corner;
  }
  for (int v = 0; v < vertexCount_; ++v)
    if (int g = vertexGroup_[static_cast<size_t>(v)]; g >= 0)
      vertexPool_[static_cast<size_t>(groups_[static_cast<size_t>(g)].vertexEnd++)] = v;
  triangleMark_.assign(static_cast<size_t>(triangleCount), 0);
  groupMark_.assign(static_cast<size_t>(groupCount), 0);
  keyMark_.assign(static_cast<size_t>(groupCount), 0);
  touchedGroups_.clear();
  ReserveRoom();
  allVertices_.resize(static_cast<size_t>(vertexCount_));
  for (int v = 0; v < vertexCount_; ++v)
    allVertices_[static_cast<size_t>(v)] = v;
  mark_ = 0;
  built_ = true;

  faceNormals_.assign(static_cast<size_t>(triangleCount), Vec3{});
  for (int t = 0; t < triangleCount; ++t)
    ComputeFace(positions, t);
  normals_.assign(static_cast<size_t>(vertexCount_), Vec3{});
  for (int v = 0; v < vertexCount_; ++v)
    if (int corner = lastCorner_[static_cast<size_t>(v)]; corner >= 0)
      normals_[static_cast<size_t>(v)] = CornerNormal(corner);
}

void SmoothingAngleNormals::CopyFrom(const SmoothingAngleNormals& built) {
  if (&built == this) return;
  // A copy's lists are as long as the original's; the room beyond is this one's own.
  *this = built;
  ReserveRoom();
}

void SmoothingAngleNormals::ReserveRoom() {
  const size_t cornerCount = triangles_.size();
  groups_.reserve(static_cast<size_t>(vertexCount_));
  // Room for regrouped runs before the pools must be compacted.
  cornerPool_.reserve(cornerCount * 2 + 64);
  vertexPool_.reserve(vertexPool_.size() * 2 + 64);
  touchedGroups_.reserve(256);
  // A dent's moved vertices' corners (about three to a face); a whole mesh needs no more.
  faces_.reserve(std::min<size_t>(cornerCount, 3072));
  pending_.reserve(256);
  joins_.reserve(64);
}

// ---------------------------------------------------------------- regrouping

int SmoothingAngleNormals::NewGroup(const Key& key, std::uint32_t hash) {
  int g;
  if (!freeGroups_.empty()) {
    g = freeGroups_.back();
    freeGroups_.pop_back();
    groups_[static_cast<size_t>(g)] = {key, hash};
  } else {
    g = static_cast<int>(groups_.size());
    groups_.push_back({key, hash});
    groupMark_.push_back(0);
    keyMark_.push_back(0);
  }
  return g;
}

void SmoothingAngleNormals::Regroup(const std::vector<Vec3>& positions,
                                    std::span<const int> moved) {
  // The groups of the moved vertices, each once, and whether their vertices still share one
  // place (vertices at one place move alike, so they nearly always do).
  pending_.clear();
  for (int v : moved) {
    if (v < 0 || v >= vertexCount_) continue;
    const int g = vertexGroup_[static_cast<size_t>(v)];
    if (g < 0 || keyMark_[static_cast<size_t>(g)] == mark_) continue;
    keyMark_[static_cast<size_t>(g)] = mark_;
    const Group& group = groups_[static_cast<size_t>(g)];
    const Key key = KeyOf(positions[static_cast<size_t>(v)]);
    bool together = true;
    for (int i = group.vertexBegin; i < group.vertexEnd && together; ++i)
      if (const int u = vertexPool_[static_cast<size_t>(i)]; u != v)
        together = KeyOf(positions[static_cast<size_t>(u)]) == key;
    if (together && key == group.key) continue;  // still where it was
    const std::uint32_t hash = HashOf(key);
    pending_.push_back({g, key, hash, together});
  }
  if (pending_.empty()) return;

  // Every changing group leaves its old place first, so that one moving into a place another
  // is leaving in the same change finds it free.
  for (const Pending& p : pending_)
    EraseGroup(p.group);
  joins_.clear();
  dissolved_.clear();
  for (const Pending& p : pending_) {
    if (!p.together) continue;
    size_t free = 0;
    if (const int there = FindGroup(p.key, p.hash, free); there >= 0) {
      // It met another group: its vertices join that one.
      const Group& group = groups_[static_cast<size_t>(p.group)];
      for (int i = group.vertexBegin; i < group.vertexEnd; ++i)
        joins_.emplace_back(there, vertexPool_[static_cast<size_t>(i)]);
      dissolved_.push_back(p.group);
    } else {
      Group& group = groups_[static_cast<size_t>(p.group)];
      group.key = p.key;
      group.hash = p.hash;
      InsertGroup(p.group, free);
    }
  }
  // A group that split: each vertex goes to the group at its new place, made if need be.
  for (const Pending& p : pending_) {
    if (p.together) continue;
    const Group group = groups_[static_cast<size_t>(p.group)];
    for (int i = group.vertexBegin; i < group.vertexEnd; ++i) {
      const int u = vertexPool_[static_cast<size_t>(i)];
      const Key key = KeyOf(positions[static_cast<size_t>(u)]);
      const std::uint32_t hash = HashOf(key);
      size_t free = 0;
      int there = FindGroup(key, hash, free);
      if (there < 0) {
        there = NewGroup(key, hash);
        InsertGroup(there, free);
      }
      joins_.emplace_back(there, u);
    }
    dissolved_.push_back(p.group);
  }
  for (int g : dissolved_) {
    Group& group = groups_[static_cast<size_t>(g)];
    group.vertexEnd = group.vertexBegin;
    group.cornerEnd = group.cornerBegin;
  }
  RebuildChangedGroups();
  // Free only now, so that a group made above never took the runs of one still being read.
  for (int g : dissolved_)
    freeGroups_.push_back(g);
}

void SmoothingAngleNormals::RebuildChangedGroups() {
  if (joins_.empty()) return;
  std::sort(joins_.begin(), joins_.end());
  // The new runs go at the ends of the pools; when they would not fit, the old runs go.
  size_t cornersNeeded = 0, verticesNeeded = 0;
  for (size_t at = 0; at < joins_.size();) {
    const Group& group = groups_[static_cast<size_t>(joins_[at].first)];
    cornersNeeded += static_cast<size_t>(group.cornerEnd - group.cornerBegin);
    verticesNeeded += static_cast<size_t>(group.vertexEnd - group.vertexBegin);
    for (const int g = joins_[at].first; at < joins_.size() && joins_[at].first == g; ++at) {
      const size_t v = static_cast<size_t>(joins_[at].second);
      cornersNeeded += static_cast<size_t>(vertexCornerStart_[v + 1] - vertexCornerStart_[v]);
      ++verticesNeeded;
    }
  }
  if (cornersNeeded > cornerPool_.capacity() - cornerPool_.size() ||
      verticesNeeded > vertexPool_.capacity() - vertexPool_.size())
    CompactPools(cornersNeeded, verticesNeeded);
  for (size_t at = 0; at < joins_.size();) {
    const int g = joins_[at].first;
    Group& group = groups_[static_cast<size_t>(g)];
    members_.assign(vertexPool_.begin() + group.vertexBegin, vertexPool_.begin() + group.vertexEnd);
    for (; at < joins_.size() && joins_[at].first == g; ++at) {
      members_.push_back(joins_[at].second);
      vertexGroup_[static_cast<size_t>(joins_[at].second)] = g;
    }
    std::sort(members_.begin(), members_.end());
    corners_.clear();
    for (int v : members_)
      corners_.insert(corners_.end(),
                      vertexCorners_.begin() + vertexCornerStart_[static_cast<size_t>(v)],
                      vertexCorners_.begin() + vertexCornerStart_[static_cast<size_t>(v) + 1]);
    // Ascending, the order in which the whole calculation sums a group's faces.
    std::sort(corners_.begin(), corners_.end());
    group.vertexBegin = static_cast<int>(vertexPool_.size());
    vertexPool_.insert(vertexPool_.end(), members_.begin(), members_.end());
    group.vertexEnd = static_cast<int>(vertexPool_.size());
    group.cornerBegin = static_cast<int>(cornerPool_.size());
    cornerPool_.insert(cornerPool_.end(), corners_.begin(), corners_.end());
    group.cornerEnd = static_cast<int>(cornerPool_.size());
    Touch(g);
  }
}

void SmoothingAngleNormals::CompactPools(size_t moreCorners, size_t moreVertices) {
  // Rare: after many regroupings the pools hold more old runs than live ones.
  std::vector<int> corners, vertices;
  corners.reserve(std::max(cornerPool_.capacity(), triangles_.size() * 2 + moreCorners));
  vertices.reserve(std::max(vertexPool_.capacity(), allVertices_.size() * 2 + moreVertices));
  for (Group& group : groups_) {
    const int cb = static_cast<int>(corners.size()), vb = static_cast<int>(vertices.size());
    corners.insert(corners.end(), cornerPool_.begin() + group.cornerBegin,
                   cornerPool_.begin() + group.cornerEnd);
    vertices.insert(vertices.end(), vertexPool_.begin() + group.vertexBegin,
                    vertexPool_.begin() + group.vertexEnd);
    group.cornerBegin = cb;
    group.cornerEnd = static_cast<int>(corners.size());
    group.vertexBegin = vb;
    group.vertexEnd = static_cast<int>(vertices.size());
  }
  cornerPool_ = std::move(corners);
  vertexPool_ = std::move(vertices);
}

// ---------------------------------------------------------------- normals

void SmoothingAngleNormals::ComputeAll(Mesh& mesh) {
  if (!built_ || static_cast<int>(mesh.vertices().size()) != vertexCount_) {
    Build(mesh, angle_);
    mesh.SetNormals(normals_);
    return;
  }
  const auto& positions = mesh.vertices();
  // Every vertex may have moved: the groups follow all of them.
  NextMark();
  touchedGroups_.clear();
  Regroup(positions, allVertices_);
  for (int t = 0; t < static_cast<int>(faceNormals_.size()); ++t)
    ComputeFace(positions, t);
  for (int v = 0; v < vertexCount_; ++v) {
    const int corner = lastCorner_[static_cast<size_t>(v)];
    normals_[static_cast<size_t>(v)] = corner >= 0 ? CornerNormal(corner) : Vec3{};
  }
  mesh.SetNormals(normals_);
}

void SmoothingAngleNormals::Update(Mesh& mesh, std::span<const int> moved) {
  if (!built_ || static_cast<int>(mesh.vertices().size()) != vertexCount_ ||
      static_cast<int>(mesh.normals().size()) != vertexCount_) {
    ComputeAll(mesh);
    return;
  }
  NextMark();
  touchedGroups_.clear();
  const auto& positions = mesh.vertices();
  Regroup(positions, moved);
  // The moved vertices' triangles, each once, gathered before any is worked out: the face
  // normals then come in one tight loop whose square roots and divisions overlap, where
  // a loop that also walked corners and marks would wait on each of them in turn.
  // Every triangle is written and kept only when it is new, without a branch: neighbouring
  // moved vertices share triangles in no order a branch could learn.
  size_t corners = 0;
  for (int v : moved)
    if (v >= 0 && v < vertexCount_)
      corners += static_cast<size_t>(vertexCornerStart_[static_cast<size_t>(v) + 1] -
                                     vertexCornerStart_[static_cast<size_t>(v)]);
  faces_.resize(corners);
  size_t found = 0;
  for (int v : moved) {
    if (v < 0 || v >= vertexCount_) continue;
    for (int i = vertexCornerStart_[static_cast<size_t>(v)];
         i < vertexCornerStart_[static_cast<size_t>(v) + 1]; ++i) {
      const int t = static_cast<int>(TriangleOf(vertexCorners_[static_cast<size_t>(i)]));
      faces_[found] = t;
      found += triangleMark_[static_cast<size_t>(t)] != mark_ ? 1 : 0;
      triangleMark_[static_cast<size_t>(t)] = mark_;
    }
  }
  faces_.resize(found);
  for (int t : faces_)
    ComputeFace(positions, t);
  for (int t : faces_) {
    const int* corner = &triangles_[static_cast<size_t>(t) * 3];
    for (int k = 0; k < 3; ++k)
      Touch(vertexGroup_[static_cast<size_t>(corner[k])]);
  }
  // Every vertex of a touched group has its deciding corner in that group.
  for (int g : touchedGroups_) {
    const Group& group = groups_[static_cast<size_t>(g)];
    for (int i = group.vertexBegin; i < group.vertexEnd; ++i) {
      const int v = vertexPool_[static_cast<size_t>(i)];
      const Vec3 n = CornerNormal(lastCorner_[static_cast<size_t>(v)]);
      normals_[static_cast<size_t>(v)] = n;
      mesh.SetNormal(v, n);
    }
  }
}

}  // namespace paw
