// Ray casts against each kind of collider shape: where the ray meets the surface, the
// surface's normal there, and the rays that pass by.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/physics.h"
#include "tests/support/expect_vec.h"
#include "tests/support/physics_fixture.h"

namespace paw {
namespace {

enum class Shape { Box, Sphere, CapsuleX, CapsuleY, CapsuleZ, CompoundChild, Hull };

struct RayCase {
  const char* name;
  Shape shape;
  Vec3 origin;
  Vec3 direction;
  bool hits;
  float distance;
  Vec3 normal;
};
void PrintTo(const RayCase& c, std::ostream* os) {
  *os << c.name;
}

// Every shape sits at (0, 1, 5), turned 90 degrees about y, on a body without gravity.
GameObject& Build(Shape shape) {
  GameObject& go = GameObject::Create("Target");
  go.transform().localPosition = {0, 1, 5};
  go.transform().localRotation = Quat::Euler(0, 90, 0);
  switch (shape) {
    case Shape::Box:
      go.AddComponent<BoxCollider>().size = {1, 2, 4};  // 4 along world x once turned
      break;
    case Shape::Sphere:
      go.AddComponent<SphereCollider>().radius = 0.5f;
      break;
    case Shape::CapsuleX:
    case Shape::CapsuleY:
    case Shape::CapsuleZ: {
      auto& capsule = go.AddComponent<CapsuleCollider>();
      capsule.radius = 0.25f;
      capsule.height = 2;
      capsule.direction = static_cast<int>(shape) - static_cast<int>(Shape::CapsuleX);
      break;
    }
    case Shape::CompoundChild: {
      go.AddComponent<SphereCollider>().radius = 0.2f;
      GameObject& arm = GameObject::Create("Arm", &go.transform());
      arm.transform().localPosition = {0, 0, 1};  // world (1, 1, 5)
      arm.AddComponent<BoxCollider>().size = {0.4f, 0.4f, 0.4f};
      break;
    }
    case Shape::Hull:
      go.AddComponent<MeshCollider>().SetSharedMesh(MeshBuilder::Box({1, 1, 1}));
      break;
  }
  go.AddComponent<Rigidbody>().useGravity = false;
  return go;
}

class RayShapeTest : public ::testing::TestWithParam<RayCase>, public PhysicsFixture {};

TEST_P(RayShapeTest, MeetsTheSurfaceWhereItIs) {
  const RayCase& c = GetParam();
  GameObject& target = Build(c.shape);
  Step();
  RaycastHit hit;
  ASSERT_EQ(Physics::Raycast(c.origin, c.direction, hit), c.hits);
  if (!c.hits) return;
  EXPECT_NEAR(hit.distance, c.distance, 2e-3f);
  ExpectNear(hit.normal, c.normal, 2e-3f);
  EXPECT_EQ(hit.rigidbody, target.GetComponent<Rigidbody>());
  if (c.shape == Shape::CompoundChild) {
    EXPECT_EQ(hit.collider->gameObject().name, "Arm") << "the child that was hit";
  }
}

// The turn makes the box 4 wide along x and 1 deep along z; a capsule along its local x
// lies along world z, and one along its local z along world x.
INSTANTIATE_TEST_SUITE_P(
    Shapes, RayShapeTest,
    ::testing::Values(
        RayCase{"BoxFront", Shape::Box, {0, 1, 0}, {0, 0, 1}, true, 4.5f, {0, 0, -1}},
        RayCase{"BoxFromAbove", Shape::Box, {1.5f, 5, 5}, {0, -1, 0}, true, 3, {0, 1, 0}},
        RayCase{"BoxSide", Shape::Box, {5, 1, 5.3f}, {-1, 0, 0}, true, 3, {1, 0, 0}},
        RayCase{"BoxPassedBy", Shape::Box, {2.1f, 1, 0}, {0, 0, 1}, false, 0, {}},
        RayCase{"SphereCentre", Shape::Sphere, {0, 1, 0}, {0, 0, 1}, true, 4.5f, {0, 0, -1}},
        RayCase{"SphereOffCentre",
                Shape::Sphere,
                {0.3f, 1, 0},
                {0, 0, 1},
                true,
                4.6f,
                {0.6f, 0, -0.8f}},
        RayCase{"SpherePassedBy", Shape::Sphere, {0.51f, 1, 0}, {0, 0, 1}, false, 0, {}},
        RayCase{
            "CapsuleAlongZSide", Shape::CapsuleX, {0, 5, 5.5f}, {0, -1, 0}, true, 3.75f, {0, 1, 0}},
        RayCase{"CapsuleAlongZEnd", Shape::CapsuleX, {0, 1, 0}, {0, 0, 1}, true, 4, {0, 0, -1}},
        RayCase{
            "CapsuleUpright", Shape::CapsuleY, {0, 1.5f, 0}, {0, 0, 1}, true, 4.75f, {0, 0, -1}},
        RayCase{"CapsuleUprightTop", Shape::CapsuleY, {0, 5, 5}, {0, -1, 0}, true, 3, {0, 1, 0}},
        RayCase{"CapsuleAlongXEnd", Shape::CapsuleZ, {-5, 1, 5}, {1, 0, 0}, true, 4, {-1, 0, 0}},
        RayCase{"CapsulePassedBy", Shape::CapsuleY, {0, 2.3f, 0}, {0, 0, 1}, false, 0, {}},
        RayCase{
            "CompoundChild", Shape::CompoundChild, {1, 1, 0}, {0, 0, 1}, true, 4.8f, {0, 0, -1}},
        // A hull keeps a thin margin around its points.
        RayCase{"Hull", Shape::Hull, {0, 1, 0}, {0, 0, 1}, true, 4.495f, {0, 0, -1}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace paw
