// Meshes and the render components' copies: builders wound outward with unit normals and
// tight bounds, normals weighted by area, sub-meshes, and private copies of meshes and
// materials that never reach back into what they were copied from.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>

#include "platform/engine.h"
#include "platform/render.h"
#include "tests/support/expect_vec.h"
#include "tests/support/scene_fixture.h"

namespace paw {
namespace {

// Extents are half sizes, so the box built as 2 by 1 by 4 expects {1, 0.5, 2}. An extent of 0 in y
// also tells the test that the shape is flat and has no inside. The mesh is built by a function,
// so building happens inside the running test and not while the cases are registered.
struct BuilderCase {
  const char* name;
  std::function<std::shared_ptr<Mesh>()> build;
  Vec3 extents;
};

// The profile of a unit ball: `points` points from the bottom pole to the top one.
std::vector<Vec2> HalfCircle(int points) {
  // The angle runs from -90 to +90 degrees in points - 1 equal steps: 9 points lie 22.5 degrees
  // apart. At least two points are needed, as one would divide 0 by 0. In each entry x is the
  // distance from the axis and y the height.
  std::vector<Vec2> profile;
  for (int i = 0; i < points; ++i) {
    const float a =
        -1.5707963f + 3.1415927f * static_cast<float>(i) / static_cast<float>(points - 1);
    profile.push_back({std::cos(a), std::sin(a)});
  }
  // The cosine of a rounded quarter turn is tiny but not exactly 0. Setting it puts both poles on
  // the axis, so that each pole's row closes in a single point.
  profile.front().x = profile.back().x = 0;
  return profile;
}

class MeshBuilders : public ::testing::TestWithParam<BuilderCase> {};

// The direction from the origin to a triangle's centroid stands in for "outward". That works only
// for shapes that bulge around the origin, so a new case must be centred there, as the check on
// the bounds' centre also demands.
TEST_P(MeshBuilders, FacesPointOutwardWithUnitNormalsAndTightBounds) {
  auto mesh = GetParam().build();
  const auto& v = mesh->vertices();
  const auto tris = mesh->triangles();
  ASSERT_FALSE(tris.empty());
  ASSERT_EQ(mesh->normals().size(), v.size());
  int faces = 0;
  for (size_t i = 0; i < tris.size(); i += 3) {
    Vec3 a = v[tris[i]], b = v[tris[i + 1]], c = v[tris[i + 2]];
    // The cross product points to the side that the winding a, b, c faces, and its length is twice
    // the triangle's area. A collapsed triangle therefore gives almost no length and no usable
    // direction.
    Vec3 face = Cross(b - a, c - a);
    if (face.magnitude() < 1e-7f) continue;  // the capsule's pole rows meet in a point
    ++faces;
    Vec3 centroid = (a + b + c) / 3.0f;
    // The plane has no inside; its faces must point up.
    Vec3 outward = GetParam().extents.y == 0 ? Vec3::up() : centroid;
    EXPECT_GT(Dot(face, outward), 0) << "triangle " << i / 3;
    // A vertex normal agrees with the faces around it.
    EXPECT_GT(Dot(mesh->normals()[tris[i]], face), 0) << "triangle " << i / 3;
  }
  // Without this, a mesh whose triangles were all skipped as collapsed would pass the loop
  // unchecked.
  EXPECT_GT(faces, 0);
  for (Vec3 n : mesh->normals())
    EXPECT_NEAR(n.magnitude(), 1, 1e-4f);
  ExpectNear(mesh->bounds().center, Vec3::zero(), 1e-3f);
  ExpectNear(mesh->bounds().extents, GetParam().extents, 1e-3f);
}

// An icosahedron's corners miss the axes: their largest coordinate is 0.8507 of the radius, hence
// 1.276 for radius 1.5 at level 0. One subdivision already puts edge midpoints on the axes, so
// Icosphere3 reaches the full radius. The capsule's 3 is its whole height with both caps, giving
// 1.5.
INSTANTIATE_TEST_SUITE_P(
    Shapes, MeshBuilders,
    ::testing::Values(
        BuilderCase{"Box",
                    [] {
                      return MeshBuilder::Box({2, 1, 4});
                    },
                    {1, 0.5f, 2}},
        BuilderCase{"Icosphere0",
                    [] { return MeshBuilder::Icosphere(1.5f, 0); },
                    {0.8507f * 1.5f, 0.8507f * 1.5f, 0.8507f * 1.5f}},
        BuilderCase{"Icosphere3", [] { return MeshBuilder::Icosphere(1, 3); }, {1, 1, 1}},
        BuilderCase{
            "Capsule", [] { return MeshBuilder::Capsule(0.5f, 3, 12); }, {0.5f, 1.5f, 0.5f}},
        BuilderCase{"Plane", [] { return MeshBuilder::Plane(4, 3); }, {2, 0, 2}},
        BuilderCase{"Cone", [] { return MeshBuilder::Cone(0.5f, 2, 16); }, {0.5f, 1, 0.5f}},
        BuilderCase{"Lathe", [] { return MeshBuilder::Lathe(HalfCircle(9), 16); }, {1, 1, 1}},
        BuilderCase{"CombinedMirror",
                    [] {
                      // The negative x scale mirrors the ball, which turns its winding inside out.
                      // The outward check passes only if Combine reverses the triangles of such a
                      // piece.
                      return MeshBuilder::Combine(
                          {{.mesh = MeshBuilder::Icosphere(1, 2), .scale = {-2, 1, 0.5f}}});
                    },
                    {2, 1, 0.5f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Icosphere, EachSubdivisionSplitsEveryFaceInFourOnTheSphere) {
  for (int level = 0; level <= 3; ++level) {
    auto mesh = MeshBuilder::Icosphere(2, level);
    // An icosahedron has 20 faces, so 60 indices, and each level multiplies them by 4: level 2 has
    // 960. The vertex counts 12, 42, 162 and 642 hold only if neighbouring faces share the
    // midpoint of their common edge.
    EXPECT_EQ(mesh->triangles().size(), 60u << (2 * level)) << "level " << level;
    EXPECT_EQ(mesh->vertices().size(), 10u * (1u << (2 * level)) + 2) << "level " << level;
    for (Vec3 p : mesh->vertices())
      EXPECT_NEAR(p.magnitude(), 2, 1e-4f);
  }
}

TEST(Cone, TheTipIsOnTopAndTheSidesLeanByTheSlope) {
  auto mesh = MeshBuilder::Cone(1, 2, 8);
  float top = -1e9f;
  for (Vec3 v : mesh->vertices())
    top = std::max(top, v.y);
  EXPECT_FLOAT_EQ(top, 1);
  // A side of radius 1 over height 2 rises at 1 in 2: its normal is (2, 1) across the slope.
  const Vec3 expected = Vec3{2, 1, 0}.normalized();
  bool found = false;
  for (size_t i = 0; i < mesh->vertices().size(); ++i) {
    const Vec3 v = mesh->vertices()[i];
    // The cone is centred on its height, so the rim lies at y = -1. The base and the side can both
    // have a vertex at this spot; the base's normal points down, so a normal with positive y picks
    // the side's.
    if (std::abs(v.x - 1) < 1e-5f && std::abs(v.y + 1) < 1e-5f && mesh->normals()[i].y > 0) {
      ExpectNear(mesh->normals()[i], expected);
      found = true;
    }
  }
  EXPECT_TRUE(found) << "the side has a vertex on the base's rim at +x";
}

TEST(Lathe, ATurnedHalfCircleIsABallWithRadialNormals) {
  auto mesh = MeshBuilder::Lathe(HalfCircle(7), 12);
  EXPECT_EQ(mesh->vertices().size(), 7u * 13u) << "a row per profile point, its seam doubled";
  // Two triangles a segment in each of the 6 bands, less the one along each pole.
  EXPECT_EQ(mesh->triangles().size(), 3u * (6u * 2u - 2u) * 12u);
  for (size_t i = 0; i < mesh->vertices().size(); ++i) {
    const Vec3 v = mesh->vertices()[i];
    EXPECT_NEAR(v.magnitude(), 1, 1e-5f);
    // On a unit ball about the origin the position of a point is also its outward normal.
    ExpectNear(mesh->normals()[i], v, 1e-4f);
  }
}

// A surface needs a band between two profile points. With one point the result is still a mesh
// object, and it keeps no stray vertices.
TEST(Lathe, AProfileOfOnePointMakesNothing) {
  auto mesh = MeshBuilder::Lathe({{1, 0}}, 8);
  EXPECT_TRUE(mesh->vertices().empty());
  EXPECT_TRUE(mesh->triangles().empty());
}

TEST(Combine, PiecesAreStretchedTurnedAndMovedIntoTheirSubMeshes) {
  auto box = MeshBuilder::Box();
  auto ball = MeshBuilder::Icosphere(1, 1);
  auto mesh = MeshBuilder::Combine({{.mesh = box,
                                     .position = {5, 0, 0},
                                     .rotation = Quat::AngleAxis(90, Vec3::up()),
                                     .scale = {2, 1, 1}},
                                    {.mesh = ball, .position = {0, 3, 0}, .subMesh = 2}},
                                   "Pair");
  EXPECT_EQ(mesh->name, "Pair");
  ASSERT_EQ(mesh->vertices().size(), box->vertices().size() + ball->vertices().size());
  // The box takes the default sub-mesh 0 and the ball asks for 2, so sub-mesh 1 exists between
  // them and stays empty.
  ASSERT_EQ(mesh->subMeshCount(), 3);
  EXPECT_EQ(mesh->GetTriangles(0).size(), box->triangles().size());
  EXPECT_TRUE(mesh->GetTriangles(1).empty());
  EXPECT_EQ(mesh->GetTriangles(2).size(), ball->triangles().size());
  // The box's vertices come first, so the ball's indices must be shifted by their number.
  const int ballFirst = static_cast<int>(box->vertices().size());
  for (int i : mesh->GetTriangles(2))
    EXPECT_GE(i, ballFirst) << "the ball's triangles index the ball's vertices";
  for (int i : mesh->GetTriangles(0))
    EXPECT_LT(i, ballFirst);
  // The box, 2 long in x, turned a quarter about y, lies 2 long in z about x = 5.
  for (int i = 0; i < ballFirst; ++i) {
    const Vec3 v = mesh->vertices()[static_cast<size_t>(i)];
    EXPECT_NEAR(std::abs(v.x - 5), 0.5f, 1e-4f);
    EXPECT_NEAR(std::abs(v.z), 1, 1e-4f);
  }
  // The ball covers x from -1 to 1 and y from 2 to 4; the box covers x from 4.5 to 5.5 and y from
  // -0.5 to 0.5. The corners of the joint box are taken from both pieces.
  ExpectNear(mesh->bounds().min(), {-1, -0.5f, -1});
  ExpectNear(mesh->bounds().max(), {5.5f, 4, 1});
}

TEST(Combine, AStretchedBallHasTheNormalsOfItsEllipsoid) {
  const Vec3 radii{2, 1, 0.5f};
  auto mesh = MeshBuilder::Combine({{.mesh = MeshBuilder::Icosphere(1, 2),
                                     .rotation = Quat::AngleAxis(30, Vec3::forward()),
                                     .scale = radii}});
  // Undoing the turn brings vertices and normals back to the frame where the radii lie along the
  // axes. There a unit ball's point (0.6, 0.8, 0) sits at (1.2, 0.8, 0) and its gradient is (0.3,
  // 0.8, 0): normals scale by the inverse of the radii, not by the radii.
  const Quat back = Quat::AngleAxis(-30, Vec3::forward());
  for (size_t i = 0; i < mesh->vertices().size(); ++i) {
    // The gradient of x^2/a^2 + y^2/b^2 + z^2/c^2 in the ellipsoid's own frame.
    const Vec3 p = back * mesh->vertices()[i];
    const Vec3 gradient{p.x / (radii.x * radii.x), p.y / (radii.y * radii.y),
                        p.z / (radii.z * radii.z)};
    ExpectNear(back * mesh->normals()[i], gradient.normalized(), 1e-4f);
  }
}

// A placed piece is bit for bit what the full rotation gives, also for no rotation (where
// the product is skipped): zero components, whose sign the product sets, in every mix.
TEST(AppendPlaced, EveryVertexAndNormalIsTheFullProductToTheBit) {
  Mesh piece;
  // Every mix of +0, -0, 1 and -2.5 in the three components.
  const float parts[] = {0.0f, -0.0f, 1, -2.5f};
  std::vector<Vec3> mixes;
  for (float x : parts)
    for (float y : parts)
      for (float z : parts)
        mixes.push_back({x, y, z});
  piece.SetVertices(mixes);
  piece.SetNormals(mixes);
  struct Case {
    const char* name;
    Vec3 position;
    Quat rotation;
    Vec3 scale;
  };
  // Adding +0 to a zero of either sign gives +0, while -0 added to -0 stays -0. Positions of -0
  // therefore let the sign of the product's zero reach the result. The rotation with a negative
  // zero equals the identity when compared by value, though its bits differ.
  const Case cases[] = {
      {"none", {-0.0f, 0, -0.0f}, Quat::identity(), Vec3::one()},
      {"none, moved", {1, 0, 2}, Quat::identity(), Vec3::one()},
      {"none, stretched", {-0.0f, 3, 0}, Quat::identity(), {2, -1, 0.5f}},
      {"none with a negative zero", {-0.0f, -0.0f, -0.0f}, {-0.0f, 0, 0, 1}, Vec3::one()},
      {"a quarter turn", {1, -0.0f, 2}, Quat::Euler(0, 90, 0), {1, 2, 1}},
      {"turned every way", {-0.0f, -0.0f, -0.0f}, Quat::Euler(12, 90, 45), {0.3f, 1, 0}},
  };
  // Comparing floats by value would treat 0 and -0 as equal, so the bits are compared instead.
  auto bits = [](Vec3 v) {
    return std::array{std::bit_cast<std::uint32_t>(v.x), std::bit_cast<std::uint32_t>(v.y),
                      std::bit_cast<std::uint32_t>(v.z)};
  };
  for (const Case& c : cases) {
    // One entry is already in each list, so the piece's results must be added behind it, starting
    // at index 1.
    std::vector<Vec3> vertices{{9, 9, 9}}, normals{{0, 0, 1}};
    MeshBuilder::AppendPlaced(piece, c.position, c.rotation, c.scale, vertices, normals);
    ASSERT_EQ(vertices.size(), 1 + piece.vertices().size()) << c.name;
    ASSERT_EQ(normals.size(), vertices.size()) << c.name;
    // A flattened axis gets 0 instead of an infinite factor, which multiplied by a zero component
    // would give NaN. The last case, with z scale 0, depends on this.
    auto inverse = [](float f) { return std::abs(f) > 1e-12f ? 1 / f : 0.0f; };
    const Vec3 normalScale{inverse(c.scale.x), inverse(c.scale.y), inverse(c.scale.z)};
    for (size_t i = 0; i < piece.vertices().size(); ++i) {
      // Float rounding depends on the order of the operations, so this expression and AppendPlaced
      // must keep the same order: scale, turn, then move.
      const Vec3 v = c.position + c.rotation * Scale(piece.vertices()[i], c.scale);
      const Vec3 n = (c.rotation * Scale(piece.normals()[i], normalScale)).normalized();
      EXPECT_EQ(bits(vertices[i + 1]), bits(v)) << c.name << ", vertex " << i;
      EXPECT_EQ(bits(normals[i + 1]), bits(n)) << c.name << ", normal " << i;
    }
  }
}

TEST(AppendPlaced, AVertexWithoutANormalFacesUp) {
  Mesh piece;
  piece.SetVertices({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
  // Only the first of the three vertices has a normal. The output must still hold one normal per
  // vertex, or the two lists would run out of step.
  piece.SetNormals({{1, 0, 0}});
  std::vector<Vec3> vertices, normals;
  MeshBuilder::AppendPlaced(piece, {}, Quat::Euler(0, 90, 0), Vec3::one(), vertices, normals);
  ASSERT_EQ(normals.size(), 3u);
  ExpectNear(normals[0], {0, 0, -1});
  ExpectNear(normals[1], Vec3::up());
  ExpectNear(normals[2], Vec3::up());
}

TEST(Mesh, NormalsLeanTowardsTheLargerFace) {
  Mesh mesh;
  // Vertex 0 is shared by a large face in the xz plane (normal +y) and a small face in the
  // xy plane (normal -z).
  mesh.SetVertices({{0, 0, 0}, {0, 0, 4}, {4, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  mesh.SetTriangles({0, 1, 2, 0, 4, 3});
  mesh.RecalculateNormals();
  Vec3 shared = mesh.normals()[0];
  EXPECT_NEAR(shared.magnitude(), 1, 1e-5f);
  EXPECT_GT(shared.y, 0);
  EXPECT_LT(shared.z, 0);
  // The summed cross products are 16 up and 1 along -z, a ratio of 16. Counting both faces equally
  // would give 1, so the bound of 10 tells the two apart.
  EXPECT_GT(shared.y, -shared.z * 10);  // the faces' areas are 8 and 0.5
  ExpectNear(mesh.normals()[1], Vec3::up());
  ExpectNear(mesh.normals()[3], {0, 0, -1});
}

TEST(Mesh, BadIndicesAreSkippedAndAnEmptyMeshHasAZeroBox) {
  Mesh mesh;
  mesh.SetVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}});
  // Index 7 lies past the three vertices. Its triangle must be left out without spoiling the valid
  // one before it.
  mesh.SetTriangles({0, 1, 2, 0, 1, 7});
  mesh.RecalculateNormals();
  ExpectNear(mesh.normals()[2], Vec3::up());

  Mesh empty;
  // The box is first computed around a point away from the origin, so the zeros below show that an
  // empty mesh resets it.
  empty.SetVertices({{5, 5, 5}});
  empty.RecalculateBounds();
  empty.SetVertices({});
  empty.RecalculateBounds();
  ExpectNear(empty.bounds().center, Vec3::zero());
  ExpectNear(empty.bounds().extents, Vec3::zero());
}

TEST(Mesh, SubMeshesGrowOnDemandAndEveryChangeRaisesTheRevision) {
  Mesh mesh;
  auto revision = mesh.revision();
  mesh.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
  EXPECT_GT(mesh.revision(), revision);
  revision = mesh.revision();
  mesh.SetTriangles({0, 1, 2}, 0);
  // Filling sub-mesh 2 directly creates an empty sub-mesh 1. Reading an index out of range, even a
  // negative one, gives an empty list, and triangles() joins the sub-meshes in index order.
  mesh.SetTriangles({1, 3, 2}, 2);
  EXPECT_GT(mesh.revision(), revision);
  EXPECT_EQ(mesh.subMeshCount(), 3);
  EXPECT_TRUE(mesh.GetTriangles(1).empty());
  EXPECT_TRUE(mesh.GetTriangles(5).empty());
  EXPECT_TRUE(mesh.GetTriangles(-1).empty());
  EXPECT_EQ(mesh.triangles(), (std::vector<int>{0, 1, 2, 1, 3, 2}));
}

class RenderCopies : public ::testing::Test {
 protected:
  SceneFixture scene;
};

TEST_F(RenderCopies, AFiltersOwnMeshIsACopyMadeOnceAndAClonesCopyIsItsOwn) {
  auto asset = MeshBuilder::Box();
  const Vec3 corner = asset->vertices()[0];
  auto& filter = scene.Spawn<MeshFilter>("Soft");
  filter.sharedMesh = asset;
  auto& other = scene.Spawn<MeshFilter>("AlsoBox");
  other.sharedMesh = asset;

  // The first call copies the asset and puts the copy into sharedMesh; later calls return that
  // same copy.
  Mesh& own = filter.mesh();
  EXPECT_EQ(&own, &filter.mesh());
  EXPECT_EQ(filter.sharedMesh.get(), &own);
  // This is a copy of the vertex list, so the change reaches the mesh only through SetVertices.
  auto moved = own.vertices();
  moved[0] = {9, 9, 9};
  own.SetVertices(moved);
  EXPECT_EQ(asset->vertices()[0], corner);
  EXPECT_EQ(other.sharedMesh, asset);

  auto& clone = Instantiate(filter);
  EXPECT_EQ(clone.sharedMesh.get(), &own);  // shared until it asks for its own
  // The clone's sharedMesh is a private copy, but the other filter's, so the clone must make one
  // more for itself. It starts with the moved corner.
  Mesh& cloneOwn = clone.mesh();
  EXPECT_NE(&cloneOwn, &own);
  EXPECT_EQ(cloneOwn.vertices()[0], (Vec3{9, 9, 9}));
  cloneOwn.SetVertices({});
  EXPECT_EQ(own.vertices().size(), moved.size());

  // Having copied once is not enough: what counts is whether the mesh now in sharedMesh is the
  // filter's own.
  filter.sharedMesh = asset;  // put back: the next call copies again
  EXPECT_NE(&filter.mesh(), asset.get());
}

TEST_F(RenderCopies, AMaterialIsSharedUntilARendererAsksForItsOwn) {
  auto shared = std::make_shared<Material>();
  shared->color = {1, 0, 0, 1};
  auto& a = scene.Spawn<MeshRenderer>("A");
  auto& b = scene.Spawn<MeshRenderer>("B");
  EXPECT_EQ(a.material(), nullptr);  // no slot
  a.SetSharedMaterial(shared);
  b.SetSharedMaterial(shared);

  Material* own = a.material();
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(a.material(), own);
  own->color = {0, 0, 1, 1};
  EXPECT_EQ(shared->color, (Color{1, 0, 0, 1}));
  EXPECT_EQ(b.sharedMaterial(), shared);

  // The clone's material starts from the blue of the original's own copy, not from the red shared
  // one, yet is a separate object.
  auto& clone = Instantiate(a);
  EXPECT_NE(clone.material(), own);
  EXPECT_EQ(clone.material()->color, (Color{0, 0, 1, 1}));

  auto replacement = std::make_shared<Material>();
  // Setting a shared material ends the use of the earlier private copy. The next material() call
  // copies the replacement, which keeps its default white.
  a.SetSharedMaterial(replacement);
  EXPECT_NE(a.material(), replacement.get());
  EXPECT_EQ(replacement->color, Color::white());
}

}  // namespace
}  // namespace paw
