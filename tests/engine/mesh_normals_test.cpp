// Smoothing-angle normals: sharp edges between faces that meet at more than the angle where
// the mesh has separate vertices, smooth ones below it, the same normals for one vertex index
// whatever the angle, and the incremental update giving exactly what a full recalculation
// gives after a run of dents.
#include "platform/mesh_normals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/render.h"
#include "tests/support/expect_vec.h"

namespace paw {
namespace {

constexpr float kPi = 3.14159265f;

// Two triangles hinged on the edge (0,0,0)-(0,0,1): the first lies in the xz plane facing up,
// the second is tilted up by `foldDegrees` about the hinge. With `shareHinge` both use the
// same two hinge vertices; otherwise each has its own copies at the same places.
Mesh Hinge(float foldDegrees, bool shareHinge) {
  const float a = foldDegrees * kPi / 180.0f;
  const Vec3 far{-std::cos(a), std::sin(a), 0.5f};
  std::vector<Vec3> v{{0, 0, 0}, {0, 0, 1}, {1, 0, 0.5f}};
  std::vector<int> tris{0, 1, 2};
  if (shareHinge) {
    v.push_back(far);
    tris.insert(tris.end(), {1, 0, 3});
  } else {
    v.insert(v.end(), {{0, 0, 0}, {0, 0, 1}, far});
    tris.insert(tris.end(), {4, 3, 5});
  }
  Mesh mesh;
  mesh.SetVertices(v);
  mesh.SetTriangles(tris);
  return mesh;
}

struct HingeCase {
  const char* name;
  float fold;
  bool share;
  bool smooth;  // the hinge vertices of the first face take the second face's normal in
};

class HingeNormals : public ::testing::TestWithParam<HingeCase> {};

TEST_P(HingeNormals, HingeIsSmoothBelowTheAngleOrWhereVerticesAreShared) {
  const HingeCase& c = GetParam();
  Mesh mesh = Hinge(c.fold, c.share);
  RecalculateNormalsSmoothingAngle(mesh, 60);
  const float a = c.fold * kPi / 180.0f;
  const Vec3 up{0, 1, 0};
  // The tilted face's unit normal, worked out from its corners.
  const Vec3 tilted{std::sin(a), std::cos(a), 0};
  const Vec3 blended = (up + tilted).normalized();
  ASSERT_EQ(mesh.normals().size(), mesh.vertices().size());
  // The lone corner of the first face sees only its own face.
  ExpectNear(mesh.normals()[2], up, 1e-5f);
  if (c.share) {
    // A shared hinge vertex's last corner is in the second face; whatever the angle, the
    // same index joins both faces.
    ExpectNear(mesh.normals()[0], blended, 1e-5f);
    ExpectNear(mesh.normals()[1], blended, 1e-5f);
  } else {
    ExpectNear(mesh.normals()[0], c.smooth ? blended : up, 1e-5f);
    ExpectNear(mesh.normals()[3], c.smooth ? blended : tilted, 1e-5f);
    ExpectNear(mesh.normals()[5], tilted, 1e-5f);
  }
}

INSTANTIATE_TEST_SUITE_P(Folds, HingeNormals,
                         ::testing::Values(HingeCase{"Gentle", 30, false, true},
                                           HingeCase{"JustInside", 59, false, true},
                                           HingeCase{"JustOutside", 61, false, false},
                                           HingeCase{"RightAngle", 90, false, false},
                                           HingeCase{"SharedRightAngle", 90, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SmoothingAngleNormals, BoxKeepsItsFaceNormalsAndUnusedVerticesGetNone) {
  auto box = MeshBuilder::Box({2, 1, 3});
  Mesh mesh = *box;
  std::vector<Vec3> v = mesh.vertices();
  v.push_back({5, 5, 5});  // in no triangle
  mesh.SetVertices(v);
  RecalculateNormalsSmoothingAngle(mesh, 60);
  for (size_t i = 0; i < box->vertices().size(); ++i)
    ExpectNear(mesh.normals()[i], box->normals()[i], 1e-6f);
  ExpectNear(mesh.normals().back(), Vec3{}, 0);
}

// Pushes every vertex within `radius` of `centre` along `push`, scaled by the squared-distance
// fall-off a dent has; vertices at one place move alike. Returns the moved indices.
std::vector<int> Dent(Mesh& mesh, Vec3 centre, float radius, Vec3 push) {
  std::vector<int> moved;
  const float R = radius * radius;
  for (int i = 0; i < static_cast<int>(mesh.vertices().size()); ++i) {
    const Vec3 x = mesh.vertices()[static_cast<size_t>(i)];
    const float q = (x - centre).sqrMagnitude();
    if (q < R) {
      mesh.SetVertex(i, x + push * (R - q));
      moved.push_back(i);
    }
  }
  return moved;
}

struct MeshCase {
  const char* name;
  std::shared_ptr<Mesh> (*build)();
};

class IncrementalNormals : public ::testing::TestWithParam<MeshCase> {};

TEST_P(IncrementalNormals, EqualAFullRecalculationAfterRandomDents) {
  Mesh mesh = *GetParam().build();
  SmoothingAngleNormals normals;
  normals.Build(mesh, 60);
  normals.ComputeAll(mesh);
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> pick(0, static_cast<int>(mesh.vertices().size()) - 1);
  std::uniform_real_distribution<float> unit(-1, 1);
  int movedTotal = 0;
  for (int dent = 0; dent < 25; ++dent) {
    const Vec3 centre = mesh.vertices()[static_cast<size_t>(pick(rng))];
    const Vec3 push = Vec3{unit(rng), unit(rng), unit(rng)} * 4.0f;
    const std::vector<int> moved = Dent(mesh, centre, 0.3f, push);
    movedTotal += static_cast<int>(moved.size());
    normals.Update(mesh, moved);
    Mesh full = mesh;
    RecalculateNormalsSmoothingAngle(full, 60);
    ASSERT_EQ(mesh.normals().size(), full.normals().size());
    for (size_t i = 0; i < full.normals().size(); ++i) {
      ASSERT_NEAR(mesh.normals()[i].x, full.normals()[i].x, 1e-6f) << "dent " << dent << " v " << i;
      ASSERT_NEAR(mesh.normals()[i].y, full.normals()[i].y, 1e-6f) << "dent " << dent << " v " << i;
      ASSERT_NEAR(mesh.normals()[i].z, full.normals()[i].z, 1e-6f) << "dent " << dent << " v " << i;
    }
  }
  EXPECT_GT(movedTotal, 25) << "the dents must move vertices for the comparison to mean much";
}

INSTANTIATE_TEST_SUITE_P(
    Meshes, IncrementalNormals,
    ::testing::Values(MeshCase{"Icosphere", [] { return MeshBuilder::Icosphere(1, 3); }},
                      // Separate vertices along its seam and at its equators.
                      MeshCase{"Capsule", [] { return MeshBuilder::Capsule(0.5f, 2, 24); }},
                      // Sharp edges with a vertex per face.
                      MeshCase{"Box",
                               [] {
                                 return MeshBuilder::Box({1, 1, 1});
                               }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- groups that change

// The box has a vertex per face at each corner: eight groups of three.
std::vector<int> VerticesAt(const Mesh& mesh, Vec3 p) {
  std::vector<int> found;
  for (int i = 0; i < static_cast<int>(mesh.vertices().size()); ++i)
    if (mesh.vertices()[static_cast<size_t>(i)] == p) found.push_back(i);
  return found;
}

using Move = std::pair<int, Vec3>;
// Corner places of the unit box.
constexpr Vec3 kA{-0.5f, -0.5f, -0.5f}, kB{0.5f, -0.5f, -0.5f}, kC{0.5f, 0.5f, 0.5f};

struct RegroupCase {
  const char* name;
  // Each step moves some vertices of the box; the normals are compared after every step.
  std::vector<std::vector<Move>> (*steps)(const Mesh& box);
};

std::vector<Move> AllTo(const std::vector<int>& vertices, Vec3 to) {
  std::vector<Move> moves;
  for (int v : vertices)
    moves.emplace_back(v, to);
  return moves;
}

class RegroupedNormals : public ::testing::TestWithParam<RegroupCase> {};

TEST_P(RegroupedNormals, EqualAFullRecalculationExactly) {
  Mesh mesh = *MeshBuilder::Box({1, 1, 1});
  ASSERT_EQ(VerticesAt(mesh, kA).size(), 3u);
  const auto steps = GetParam().steps(mesh);
  SmoothingAngleNormals normals;
  normals.Build(mesh, 60);
  normals.ComputeAll(mesh);
  for (size_t step = 0; step < steps.size(); ++step) {
    std::vector<int> moved;
    for (const auto& [v, to] : steps[step]) {
      mesh.SetVertex(v, to);
      moved.push_back(v);
    }
    normals.Update(mesh, moved);
    Mesh full = mesh;
    RecalculateNormalsSmoothingAngle(full, 60);
    EXPECT_EQ(mesh.normals(), full.normals()) << "step " << step;
    EXPECT_EQ(normals.normals(), full.normals()) << "step " << step;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Box, RegroupedNormals,
    ::testing::Values(
        // One vertex of a corner leaves the other two: the group splits.
        RegroupCase{"OneVertexLeavesItsCorner",
                    [](const Mesh& box) {
                      return std::vector<std::vector<Move>>{
                          {{VerticesAt(box, kA)[0], kA + Vec3{0.1f, 0, 0}}}};
                    }},
        // A corner moves onto another corner: the two groups join, and the angle test now
        // sees six faces there.
        RegroupCase{"ACornerMeetsAnother",
                    [](const Mesh& box) {
                      return std::vector<std::vector<Move>>{AllTo(VerticesAt(box, kA), kB)};
                    }},
        // Split, then back to where it was: the group joins again.
        RegroupCase{
            "ALeaverComesBack",
            [](const Mesh& box) {
              const int v = VerticesAt(box, kA)[1];
              return std::vector<std::vector<Move>>{{{v, kA + Vec3{0, 0.2f, 0}}}, {{v, kA}}};
            }},
        // Two corners trade places in one change: each leaves before the other arrives, so
        // neither joins the other.
        RegroupCase{"TwoCornersTradePlaces",
                    [](const Mesh& box) {
                      std::vector<Move> moves = AllTo(VerticesAt(box, kA), kB);
                      const auto rest = AllTo(VerticesAt(box, kB), kA);
                      moves.insert(moves.end(), rest.begin(), rest.end());
                      return std::vector<std::vector<Move>>{moves};
                    }},
        // A corner splits in two directions while one of its vertices lands on a third
        // corner.
        RegroupCase{
            "ACornerScattersOntoAnother",
            [](const Mesh& box) {
              const auto a = VerticesAt(box, kA);
              return std::vector<std::vector<Move>>{{{a[0], kC}, {a[1], kA + Vec3{0, 0, 0.3f}}}};
            }},
        // Positions equal only after rounding to the grid of equal places still join.
        RegroupCase{"NearlyTheSamePlaceCounts",
                    [](const Mesh& box) {
                      return std::vector<std::vector<Move>>{
                          AllTo(VerticesAt(box, kA), kB + Vec3{2e-6f, -3e-6f, 0})};
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SmoothingAngleNormals, BuildWorksOutTheNormalsWithoutTouchingTheMesh) {
  Mesh mesh = *MeshBuilder::Capsule(0.5f, 2, 12);
  std::vector<Vec3> odd(mesh.vertices().size(), Vec3{0, 0, 1});
  mesh.SetNormals(odd);
  SmoothingAngleNormals normals;
  normals.Build(mesh, 60);
  EXPECT_EQ(mesh.normals(), odd);
  Mesh full = mesh;
  RecalculateNormalsSmoothingAngle(full, 60);
  EXPECT_EQ(normals.normals(), full.normals());
  EXPECT_NE(full.normals(), odd);
}

TEST(SmoothingAngleNormals, UpdateTouchesOnlyTheGroupsAroundTheMovedVertices) {
  auto plane = MeshBuilder::Plane(10, 40);
  Mesh mesh = *plane;
  SmoothingAngleNormals normals;
  normals.Build(mesh, 60);
  normals.ComputeAll(mesh);
  mesh.ClearDirtyVertices();
  const int centre = 20 * 41 + 20;
  mesh.SetVertex(centre, mesh.vertices()[centre] + Vec3{0, 0.3f, 0});
  mesh.ClearDirtyVertices();
  const std::vector<int> moved{centre};
  normals.Update(mesh, moved);
  // The vertex and its ring of neighbours (one row either side) change; the dirty range
  // spans those rows, not the mesh.
  const VertexRange dirty = mesh.dirtyVertices();
  EXPECT_FALSE(dirty.empty());
  EXPECT_GE(dirty.first, centre - 41 - 1);
  EXPECT_LE(dirty.end(), centre + 41 + 2);
  // The neighbour on the -x side sits on a slope rising toward +x: its normal leans to -x.
  EXPECT_LT(Dot(mesh.normals()[centre - 1], Vec3::right()), -0.1f);
}

}  // namespace
}  // namespace paw
