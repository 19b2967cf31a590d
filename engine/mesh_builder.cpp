// MeshBuilder: the primitive meshes the scenes are made of. Every triangle is wound so that
// Cross(b - a, c - a) points out of the solid, the convention RecalculateNormals uses.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <numbers>
#include <utility>

#include "platform/render.h"

namespace paw {

namespace {

// Builds primitive shapes as plain lists of positions, normals and triangle indices, which Finish
// turns into a mesh with bounds. Round shapes are laid out as rows of segments + 1 vertices, the
// last column repeating the first, so an index is row * stride + column with no wrap-around.
// Vertices are shared where shading should be smooth and repeated where an edge should look hard.
// Combine joins finished meshes into one and fills the mesh itself, because its result can have
// several sub-meshes.
constexpr float kPi = std::numbers::pi_v<float>;

// Triangles go in before the normals, since RecalculateNormals sums over the triangles already
// stored. An empty normal list asks for that calculation; otherwise the given normals are kept as
// they are.
std::shared_ptr<Mesh> Finish(std::string name, std::vector<Vec3> vertices,
                             std::vector<Vec3> normals, std::vector<int> triangles) {
  auto mesh = std::make_shared<Mesh>();
  mesh->name = std::move(name);
  mesh->SetVertices(std::move(vertices));
  mesh->SetTriangles(std::move(triangles));
  if (normals.empty())
    mesh->RecalculateNormals();
  else
    mesh->SetNormals(std::move(normals));
  mesh->RecalculateBounds();
  return mesh;
}

}  // namespace

// Each face has four vertices of its own, 24 in all, so neighbouring faces share no normals and
// the edges stay hard.
std::shared_ptr<Mesh> MeshBuilder::Box(Vec3 size) {
  const Vec3 h = size * 0.5f;
  // Each face: its outward normal and two in-plane axes u, v with Cross(u, v) = normal.
  struct Face {
    Vec3 n, u, v;
  };
  const std::array<Face, 6> faces{{
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
      {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
      {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
      {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
  }};
  std::vector<Vec3> vertices, normals;
  std::vector<int> triangles;
  for (const Face& f : faces) {
    const int base = static_cast<int>(vertices.size());
    // Corners run from u towards v, so both triangles face along Cross(u, v), the outward normal.
    // For size (2, 4, 6), h is (1, 2, 3) and the first corner of the +x face is (1, -1, -1) scaled
    // to (1, -2, -3).
    for (auto [su, sv] : {std::pair{-1.f, -1.f}, {1.f, -1.f}, {1.f, 1.f}, {-1.f, 1.f}}) {
      vertices.push_back(Scale(f.n + f.u * su + f.v * sv, h));
      normals.push_back(f.n);
    }
    triangles.insert(triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  return Finish("Box", std::move(vertices), std::move(normals), std::move(triangles));
}

namespace {
// The unit icosphere of one subdivision count: its points (which are its normals) and
// triangles. Worked out once per process and count (subdividing builds a map of every edge),
// then scaled for each sphere asked for.
struct UnitIcosphere {
  std::vector<Vec3> points;
  std::vector<int> triangles;
};

UnitIcosphere SubdividedIcosphere(int subdivisions) {
  const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
  std::vector<Vec3> unit{{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                         {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
  for (Vec3& v : unit)
    v = v.normalized();
  std::vector<int> tris{0, 11, 5,  0, 5,  1, 0, 1, 7, 0, 7,  10, 0, 10, 11, 1, 5, 9, 5, 11,
                        4, 11, 10, 2, 10, 7, 6, 7, 1, 8, 3,  9,  4, 3,  4,  2, 3, 2, 6, 3,
                        6, 8,  3,  8, 9,  4, 9, 5, 2, 4, 11, 6,  2, 10, 8,  6, 7, 9, 8, 1};
  for (int level = 0; level < subdivisions; ++level) {
    std::map<std::pair<int, int>, int> midpoints;
    auto mid = [&](int a, int b) {
      auto key = std::minmax(a, b);
      auto [it, added] = midpoints.try_emplace(key, static_cast<int>(unit.size()));
      if (added)
        unit.push_back(
            ((unit[static_cast<size_t>(a)] + unit[static_cast<size_t>(b)]) * 0.5f).normalized());
      return it->second;
    };
    std::vector<int> next;
    next.reserve(tris.size() * 4);
    for (size_t i = 0; i < tris.size(); i += 3) {
      int a = tris[i], b = tris[i + 1], c = tris[i + 2];
      int ab = mid(a, b), bc = mid(b, c), ca = mid(c, a);
      next.insert(next.end(), {a, ab, ca, b, bc, ab, c, ca, bc, ab, bc, ca});
    }
    tris = std::move(next);
  }
  return {std::move(unit), std::move(tris)};
}

const UnitIcosphere& CachedIcosphere(int subdivisions) {
  // Main thread only, as every mesh is built; entries are never removed, so references stay.
  static std::map<int, UnitIcosphere> cache;
  auto it = cache.find(subdivisions);
  if (it == cache.end()) it = cache.emplace(subdivisions, SubdividedIcosphere(subdivisions)).first;
  return it->second;
}
}  // namespace

std::shared_ptr<Mesh> MeshBuilder::Icosphere(float radius, int subdivisions) {
  const UnitIcosphere& unit = CachedIcosphere(subdivisions);
  std::vector<Vec3> vertices;
  vertices.reserve(unit.points.size());
  for (Vec3 n : unit.points)
    vertices.push_back(n * radius);
  return Finish("Icosphere", std::move(vertices), unit.points, unit.triangles);
}

// The height includes both caps: radius 0.5 and height 2 give half = 0.5, a cylinder part of
// length 1. A height below twice the radius gives a sphere, with the two equator rows in one
// place.
std::shared_ptr<Mesh> MeshBuilder::Capsule(float radius, float height, int segments) {
  segments = std::max(segments, 3);
  const float half = std::max(height * 0.5f - radius, 0.0f);  // half the cylinder part
  const int rings = std::max(segments / 4, 2);                // per hemisphere
  std::vector<Vec3> vertices, normals;
  // Rows from the top pole to the bottom pole; the two equators repeat so that the
  // cylinder part has its own rows.
  auto addRow = [&](float polar, float yOffset) {
    // Runs to segments inclusive: the last vertex closes the circle at the first one's place, and
    // the triangle loop relies on that extra column.
    for (int s = 0; s <= segments; ++s) {
      float az = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
      Vec3 n{std::sin(polar) * std::cos(az), std::cos(polar), std::sin(polar) * std::sin(az)};
      vertices.push_back(n * radius + Vec3{0, yOffset, 0});
      normals.push_back(n);
    }
  };
  for (int r = 0; r <= rings; ++r)
    addRow(kPi * 0.5f * static_cast<float>(r) / static_cast<float>(rings), half);
  for (int r = 0; r <= rings; ++r)
    addRow(kPi * 0.5f + kPi * 0.5f * static_cast<float>(r) / static_cast<float>(rings), -half);
  // With 16 segments there are 4 rings per hemisphere, so 10 rows of 17 vertices. A pole is a
  // whole row at practically one point, so one triangle of each pair there has next to no area.
  const int rows = 2 * (rings + 1), stride = segments + 1;
  std::vector<int> triangles;
  for (int row = 0; row + 1 < rows; ++row) {
    for (int s = 0; s < segments; ++s) {
      int a = row * stride + s, b = a + 1, c = a + stride, d = c + 1;
      // Azimuth runs from +x towards +z, so seen from outside the row below is on the left.
      triangles.insert(triangles.end(), {a, b, c, b, d, c});
    }
  }
  return Finish("Capsule", std::move(vertices), std::move(normals), std::move(triangles));
}

// A flat grid centred on the origin and facing up. Size 10 with 5 divisions gives a step of 2,
// coordinates from -5 to 5, 36 vertices and 50 triangles.
std::shared_ptr<Mesh> MeshBuilder::Plane(float size, int divisions) {
  divisions = std::max(divisions, 1);
  std::vector<Vec3> vertices, normals;
  const float step = size / static_cast<float>(divisions);
  for (int z = 0; z <= divisions; ++z) {
    for (int x = 0; x <= divisions; ++x) {
      vertices.push_back({-size * 0.5f + step * static_cast<float>(x), 0,
                          -size * 0.5f + step * static_cast<float>(z)});
      normals.push_back(Vec3::up());
    }
  }
  std::vector<int> triangles;
  const int stride = divisions + 1;
  for (int z = 0; z < divisions; ++z) {
    for (int x = 0; x < divisions; ++x) {
      int a = z * stride + x, b = a + 1, c = a + stride, d = c + 1;
      triangles.insert(triangles.end(), {a, c, b, b, c, d});
    }
  }
  return Finish("Plane", std::move(vertices), std::move(normals), std::move(triangles));
}

std::shared_ptr<Mesh> MeshBuilder::Cone(float radius, float height, int segments) {
  // At least three, also for the sake of the tip normals: with two segments, a and b would be
  // opposite and their sum would have no direction to normalise.
  segments = std::max(segments, 3);
  const float half = height * 0.5f;
  std::vector<Vec3> vertices, normals;
  std::vector<int> triangles;
  auto ring = [&](int s) {
    const float az = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
    return Vec3{std::cos(az), 0, std::sin(az)};
  };
  // The sides: each segment has its own tip vertex, so the tip's normal leans the segment's
  // way instead of pointing straight up.
  auto sideNormal = [&](Vec3 out) {
    // Perpendicular to the slope, which goes in by radius while it rises by height. Radius 3 and
    // height 4 give 0.8 outward and 0.6 up.
    return Vec3{out.x * height, radius, out.z * height}.normalized();
  };
  for (int s = 0; s < segments; ++s) {
    const Vec3 a = ring(s), b = ring(s + 1);
    const Vec3 middle = (a + b).normalized();
    const int base = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), {{0, half, 0},
                                     Vec3{b.x * radius, -half, b.z * radius},
                                     Vec3{a.x * radius, -half, a.z * radius}});
    // Neighbouring segments compute the same normal for the rim point they share, so the side
    // looks round although its vertices are repeated.
    normals.insert(normals.end(), {sideNormal(middle), sideNormal(b), sideNormal(a)});
    triangles.insert(triangles.end(), {base, base + 1, base + 2});
  }
  // The base: a fan about its centre, facing down.
  const int centre = static_cast<int>(vertices.size());
  vertices.push_back({0, -half, 0});
  normals.push_back({0, -1, 0});
  // The rim is repeated for the base because its normals point down, which keeps the edge hard.
  // The extra last vertex lets the fan below use centre + 2 + s without wrapping.
  for (int s = 0; s <= segments; ++s) {
    const Vec3 out = ring(s);
    vertices.push_back({out.x * radius, -half, out.z * radius});
    normals.push_back({0, -1, 0});
  }
  for (int s = 0; s < segments; ++s)
    triangles.insert(triangles.end(), {centre, centre + 1 + s, centre + 2 + s});
  return Finish("Cone", std::move(vertices), std::move(normals), std::move(triangles));
}

// Turns a profile of (radius, height) points about the y axis. The points must run from bottom to
// top for normals and triangles to face outward; an end with a positive radius is left open.
std::shared_ptr<Mesh> MeshBuilder::Lathe(const std::vector<Vec2>& profile, int segments) {
  segments = std::max(segments, 3);
  const int rows = static_cast<int>(profile.size());
  std::vector<Vec3> vertices, normals;
  if (rows < 2) return Finish("Lathe", {}, {}, {});
  for (int i = 0; i < rows; ++i) {
    const Vec2 p = profile[static_cast<size_t>(i)];
    // The direction is taken between both neighbours, or from the end point itself at an end,
    // which blends the slopes at a bend. Repeating a point keeps the bend hard: in (1,0), (1,1),
    // (1,1), (0,2) the second row's normal points straight out and the third's leans up at 45
    // degrees.
    const Vec2 below = profile[static_cast<size_t>(std::max(i - 1, 0))];
    const Vec2 above = profile[static_cast<size_t>(std::min(i + 1, rows - 1))];
    // Across the profile's direction, outward; a closed end points straight down or up.
    Vec2 n{above.y - below.y, below.x - above.x};
    if (p.x <= 0 && i == 0) n = {0, -1};
    if (p.x <= 0 && i == rows - 1) n = {0, 1};
    const float length = std::sqrt(n.x * n.x + n.y * n.y);
    // Neighbours in the same place give no direction, so the normal falls back to straight
    // outward.
    n = length > 1e-12f ? Vec2{n.x / length, n.y / length} : Vec2{1, 0};
    for (int s = 0; s <= segments; ++s) {
      const float az = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
      const float c = std::cos(az), sn = std::sin(az);
      vertices.push_back({p.x * c, p.y, p.x * sn});
      normals.push_back({n.x * c, n.y, n.x * sn});
    }
  }
  const int stride = segments + 1;
  std::vector<int> triangles;
  for (int row = 0; row + 1 < rows; ++row) {
    // A band that meets a pole is a fan: its triangle along the pole would have no area.
    const bool upperIsPole = profile[static_cast<size_t>(row + 1)].x <= 0;
    const bool lowerIsPole = profile[static_cast<size_t>(row)].x <= 0;
    for (int s = 0; s < segments; ++s) {
      // As in the capsule: a, b on the upper row, c, d on the row below.
      int c = row * stride + s, d = c + 1, a = c + stride, b = a + 1;
      if (!upperIsPole) triangles.insert(triangles.end(), {a, b, c});
      if (!lowerIsPole) triangles.insert(triangles.end(), {b, d, c});
    }
  }
  return Finish("Lathe", std::move(vertices), std::move(normals), std::move(triangles));
}

namespace {

// `rotation * v`, skipping the product for no rotation. The product leaves a vector as it
// is, but for the sign of a zero component (it adds signed zeros), so a vector with a zero
// component still takes it: the result is the same to the bit either way, for every finite
// vector (meshes hold no others).
Vec3 Turned(Quat rotation, bool turns, Vec3 v) {
  if (!turns && v.x != 0 && v.y != 0 && v.z != 0) return v;
  return rotation * v;
}

bool HasNegativeZero(Vec3 v) {
  return (v.x == 0 && std::signbit(v.x)) || (v.y == 0 && std::signbit(v.y)) ||
         (v.z == 0 && std::signbit(v.z));
}

bool IsNoRotation(Quat rotation) {
  const Quat none = Quat::identity();
  return std::memcmp(&rotation, &none, sizeof rotation) == 0;
}

}  // namespace

void MeshBuilder::AppendPlaced(const Mesh& piece, Vec3 position, Quat rotation, Vec3 scale,
                               std::vector<Vec3>& vertices, std::vector<Vec3>& normals) {
  auto inverse = [](float f) { return std::abs(f) > 1e-12f ? 1 / f : 0.0f; };
  const Vec3 normalScale{inverse(scale.x), inverse(scale.y), inverse(scale.z)};
  const bool turns = !IsNoRotation(rotation);
  const std::vector<Vec3>& from = piece.vertices();
  const std::vector<Vec3>& fromNormals = piece.normals();
  const size_t base = vertices.size(), count = from.size();
  // Sized once and written in place: many small pieces make one large list. A piece with
  // fewer normals than vertices (one still being edited) keeps the lists in step.
  vertices.resize(base + count);
  normals.resize(base + count, Vec3::up());
  Vec3* to = vertices.data() + base;
  // With no rotation a vertex is just moved: a zero the product would sign is added to
  // the position's component, which gives +0 whatever that zero's sign unless the position
  // itself holds a -0.
  if (!turns && !HasNegativeZero(position)) {
    for (size_t i = 0; i < count; ++i)
      to[i] = position + Scale(from[i], scale);
  } else {
    for (size_t i = 0; i < count; ++i)
      to[i] = position + Turned(rotation, turns, Scale(from[i], scale));
  }
  Vec3* toNormals = normals.data() + base;
  const size_t withNormals = std::min(count, fromNormals.size());
  for (size_t i = 0; i < withNormals; ++i)
    toNormals[i] = Turned(rotation, turns, Scale(fromNormals[i], normalScale)).normalized();
}

std::shared_ptr<Mesh> MeshBuilder::Combine(const std::vector<MeshPiece>& pieces, std::string name) {
  std::vector<Vec3> vertices, normals;
  std::vector<std::vector<int>> subMeshes;
  for (const MeshPiece& piece : pieces) {
    if (!piece.mesh) continue;
    const Vec3 s = piece.scale;
    const int offset = static_cast<int>(vertices.size());
    AppendPlaced(*piece.mesh, piece.position, piece.rotation, s, vertices, normals);
    const size_t slot = static_cast<size_t>(std::max(piece.subMesh, 0));
    if (subMeshes.size() <= slot) subMeshes.resize(slot + 1);
    std::vector<int>& to = subMeshes[slot];
    const bool mirrored = s.x * s.y * s.z < 0;
    std::vector<int> all = piece.mesh->triangles();
    for (size_t i = 0; i + 2 < all.size(); i += 3) {
      if (mirrored) std::swap(all[i + 1], all[i + 2]);
      for (size_t k = 0; k < 3; ++k)
        to.push_back(all[i + k] + offset);
    }
  }
  auto mesh = std::make_shared<Mesh>();
  mesh->name = std::move(name);
  mesh->SetVertices(std::move(vertices));
  mesh->SetNormals(std::move(normals));
  for (size_t i = 0; i < subMeshes.size(); ++i)
    mesh->SetTriangles(std::move(subMeshes[i]), static_cast<int>(i));
  mesh->RecalculateBounds();
  return mesh;
}

}  // namespace paw
