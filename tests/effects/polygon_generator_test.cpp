// PolygonGenerator: outlines given by markers, convex and concave, either way round, flat and
// uneven, become triangles that face up and cover the outline exactly once (every sample
// point inside lies in one triangle, every one outside in none, and the areas add up), on a
// mesh whose vertices are the markers' world positions in order.
#include "effects/polygon_generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "platform/render.h"
#include "tests/support/expect_vec.h"
#include "tests/support/scene_fixture.h"

namespace paw {
namespace {

struct OutlineCase {
  const char* name;
  std::vector<Vec3> markers;  // world positions, in order
};

std::ostream& operator<<(std::ostream& out, const OutlineCase& c) {
  return out << c.name;
}

std::vector<Vec3> Reversed(std::vector<Vec3> points) {
  std::reverse(points.begin(), points.end());
  return points;
}

// A star of `points` tips around (cx, cz), on the plane y = h.
std::vector<Vec3> Star(int points, float outer, float inner, float cx, float cz, float h) {
  std::vector<Vec3> out;
  for (int i = 0; i < 2 * points; ++i) {
    const float a = 3.14159265f * static_cast<float>(i) / static_cast<float>(points);
    const float r = i % 2 == 0 ? outer : inner;
    out.push_back({cx + r * std::cos(a), h, cz + r * std::sin(a)});
  }
  return out;
}

const std::vector<Vec3> kSquare{{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}};
// An L: concave at (1, 1).
const std::vector<Vec3> kEll{{0, 0, 0}, {2, 0, 0}, {2, 0, 1}, {1, 0, 1}, {1, 0, 3}, {0, 0, 3}};
// A comb of three teeth with uneven heights: several concave corners in a row.
const std::vector<Vec3> kComb{{0, 0, 0},    {5, 0.5f, 0}, {5, 1, 3},    {4, 1, 3},
                              {4, 0.5f, 1}, {3, 0, 1},    {3, 0.2f, 3}, {2, 0.3f, 3},
                              {2, 0, 1},    {1, 0, 1},    {1, 0.4f, 3}, {0, 0.6f, 3}};
// A hexagon, convex, away from the origin and high up.
const std::vector<Vec3> kHexagon{{4, 2, 0},    {5, 2, 1.7f}, {4, 2, 3.4f},
                                 {2, 2, 3.4f}, {1, 2, 1.7f}, {2, 2, 0}};

// Twice the signed area in x, z of a, b, c, as the builder defines it.
double TwiceSigned(Vec3 a, Vec3 b, Vec3 c) {
  return (static_cast<double>(b.x) - a.x) * (static_cast<double>(c.z) - a.z) -
         (static_cast<double>(b.z) - a.z) * (static_cast<double>(c.x) - a.x);
}

double OutlineArea(const std::vector<Vec3>& p) {
  double twice = 0;
  for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
    twice += static_cast<double>(p[j].x) * p[i].z - static_cast<double>(p[i].x) * p[j].z;
  return std::fabs(twice) / 2;
}

// Even-odd rule over the outline in x, z.
bool InsideOutline(const std::vector<Vec3>& p, float x, float z) {
  bool inside = false;
  for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
    if ((p[i].z > z) != (p[j].z > z) &&
        x < (p[j].x - p[i].x) * (z - p[i].z) / (p[j].z - p[i].z) + p[i].x)
      inside = !inside;
  return inside;
}

bool InsideTriangle(Vec3 a, Vec3 b, Vec3 c, float x, float z) {
  const Vec3 p{x, 0, z};
  const double d1 = TwiceSigned(a, b, p), d2 = TwiceSigned(b, c, p), d3 = TwiceSigned(c, a, p);
  return (d1 < 0 && d2 < 0 && d3 < 0) || (d1 > 0 && d2 > 0 && d3 > 0);
}

// Markers hang under a group away from the origin, so only their world positions are right.
class PolygonFixture : public SceneFixture {
 public:
  std::shared_ptr<Mesh> Build(const std::vector<Vec3>& points, Vec3 generatorAt = {}) {
    constexpr Vec3 kGroupAt{-2, 1, 3};
    GameObject& group = GameObject::Create("Markers");
    group.transform().localPosition = kGroupAt;
    std::vector<Ref<GameObject>> markers;
    for (Vec3 p : points) {
      GameObject& marker = GameObject::Create("Marker", &group.transform());
      marker.transform().localPosition = p - kGroupAt;
      markers.emplace_back(marker);
    }
    auto& generator = Spawn<PolygonGenerator>("Floor");
    generator.transform().localPosition = generatorAt;
    GameObject& built = generator.CreatePolygon(markers);
    EXPECT_EQ(&built, &generator.gameObject());
    EXPECT_NE(built.GetComponent<MeshRenderer>(), nullptr);
    auto* filter = built.GetComponent<MeshFilter>();
    return filter ? filter->sharedMesh : nullptr;
  }
};

class Outline : public ::testing::TestWithParam<OutlineCase>, public PolygonFixture {};

TEST_P(Outline, TrianglesFaceUpAndCoverTheOutlineOnce) {
  const std::vector<Vec3>& p = GetParam().markers;
  const std::shared_ptr<Mesh> mesh = Build(p);
  ASSERT_NE(mesh, nullptr);
  ASSERT_EQ(mesh->vertices().size(), p.size());
  for (size_t i = 0; i < p.size(); ++i)
    ExpectNear(mesh->vertices()[i], p[i], 1e-5f);

  const std::vector<int>& t = mesh->GetTriangles(0);
  ASSERT_EQ(t.size(), 3 * (p.size() - 2));
  double area = 0;
  for (size_t i = 0; i < t.size(); i += 3) {
    const Vec3 a = p[static_cast<size_t>(t[i])], b = p[static_cast<size_t>(t[i + 1])],
               c = p[static_cast<size_t>(t[i + 2])];
    EXPECT_GT(Cross(b - a, c - a).y, 0) << "triangle " << i / 3 << " faces down";
    area += std::fabs(TwiceSigned(a, b, c)) / 2;
  }
  EXPECT_NEAR(area, OutlineArea(p), 1e-4);

  // Samples on a fine grid, offset so that none lies on an edge of these outlines.
  float minX = p[0].x, maxX = p[0].x, minZ = p[0].z, maxZ = p[0].z;
  for (Vec3 v : p) {
    minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
    minZ = std::min(minZ, v.z), maxZ = std::max(maxZ, v.z);
  }
  for (float x = minX - 0.2f + 0.0137f; x < maxX + 0.2f; x += 0.09f) {
    for (float z = minZ - 0.2f + 0.0071f; z < maxZ + 0.2f; z += 0.09f) {
      int covering = 0;
      for (size_t i = 0; i < t.size(); i += 3)
        covering += InsideTriangle(p[static_cast<size_t>(t[i])], p[static_cast<size_t>(t[i + 1])],
                                   p[static_cast<size_t>(t[i + 2])], x, z);
      ASSERT_EQ(covering, InsideOutline(p, x, z) ? 1 : 0) << "at x " << x << ", z " << z;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    PolygonGenerator, Outline,
    ::testing::Values(OutlineCase{"Square", kSquare},
                      OutlineCase{"SquareReversed", Reversed(kSquare)},
                      OutlineCase{"Hexagon", kHexagon},
                      OutlineCase{"HexagonReversed", Reversed(kHexagon)}, OutlineCase{"Ell", kEll},
                      OutlineCase{"EllReversed", Reversed(kEll)}, OutlineCase{"UnevenComb", kComb},
                      OutlineCase{"UnevenCombReversed", Reversed(kComb)},
                      OutlineCase{"Star", Star(8, 3.6f, 2.3f, 0.5f, 1.5f, 0.02f)},
                      OutlineCase{"StarReversed", Reversed(Star(5, 2, 0.7f, -1, 2, 0))}),
    [](const auto& info) { return std::string(info.param.name); });

class PolygonPlacement : public ::testing::Test, public PolygonFixture {};

TEST_F(PolygonPlacement, FlatOutlineHasUpNormalsAndBoundsAndKeepsWorldPositionsAsLocal) {
  // The generator away from the origin: its mesh still holds the markers' world positions,
  // so the drawn polygon is shifted by the generator's own position.
  const std::shared_ptr<Mesh> mesh = Build(kHexagon, {10, -3, 7});
  ASSERT_NE(mesh, nullptr);
  for (size_t i = 0; i < kHexagon.size(); ++i)
    ExpectNear(mesh->vertices()[i], kHexagon[i], 1e-5f);
  ASSERT_EQ(mesh->normals().size(), kHexagon.size());
  for (Vec3 n : mesh->normals())
    ExpectNear(n, Vec3::up(), 1e-5f);
  ExpectNear(mesh->bounds().min(), {1, 2, 0}, 1e-5f);
  ExpectNear(mesh->bounds().max(), {5, 2, 3.4f}, 1e-5f);
}

TEST_F(PolygonPlacement, FewerThanThreeMarkersGiveVerticesWithoutTriangles) {
  const std::shared_ptr<Mesh> mesh = Build({{0, 0, 0}, {1, 0, 0}});
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->vertices().size(), 2u);
  EXPECT_TRUE(mesh->GetTriangles(0).empty());
}

}  // namespace
}  // namespace paw
