// A body made after one of the same shape has gone allocates nothing of ours: the physics
// glue gives it the record, index entry, Bullet body (made anew in place) and shape of the
// body gone before. Inside Bullet only the broadphase allocates, for the body it is given:
// its proxy and a node of its tree.
#include <gtest/gtest.h>

#include <string>

#include "tests/alloc/allocation_counter.h"
#include "tests/support/physics_fixture.h"

namespace paw {
namespace {

/// The broadphase's proxy for a body it is given, and one node of its tree (a leaf goes in
/// with a branch above it; the tree keeps one spare node of those that left).
constexpr long kBroadphaseAllocationsPerBody = 2;

struct ShapeCase {
  const char* name;
  void (*addCollider)(GameObject&);
};

class BodyReuse : public ::testing::TestWithParam<ShapeCase>, public PhysicsFixture {
 protected:
  void SetUp() override {
    SpawnFloor();
    original = &GameObject::Create("Thrown");
    GetParam().addCollider(*original);
    original->AddComponent<Rigidbody>().mass = 2;
    original->SetActive(false);
    KeepClonesForReuse(*original);
  }

  /// A clone thrown at the floor, left to bounce and roll, then destroyed.
  void ThrowAndDestroy() {
    GameObject& thrown = Instantiate(*original);
    thrown.transform().localPosition = {0, 1.5f, 0};
    thrown.SetActive(true);
    thrown.GetComponent<Rigidbody>()->SetVelocity({1, 2, 0});
    Step(60);
    landedAt = thrown.transform().position().y;
    Destroy(thrown);
    Step(2);
  }

  GameObject* original = nullptr;
  float landedAt = 0;
};

TEST_P(BodyReuse, ABodyAfterOneGoneAllocatesNothingOfOurs) {
  for (int i = 0; i < 3; ++i)
    ThrowAndDestroy();  // warm: the first bodies and their contacts are new to the world
  long bullet = 0;
  const long ours = AllocationsDuring([&] { ThrowAndDestroy(); }, &bullet);
  PrintAllocationTraces();  // where, with PAW_ALLOC_TRACES set
  EXPECT_EQ(ours, 0);
  EXPECT_LE(bullet, kBroadphaseAllocationsPerBody) << "Bullet's own";
  EXPECT_LT(landedAt, 0.5f) << "it came down on the floor";
  EXPECT_EQ(physics().bodyCount(), 1u) << "each thrown body went; the template's is kept";
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, BodyReuse,
    ::testing::Values(ShapeCase{"Sphere",
                                [](GameObject& go) {
                                  go.AddComponent<SphereCollider>().radius = 0.3f;
                                }},
                      ShapeCase{"Box",
                                [](GameObject& go) {
                                  go.AddComponent<BoxCollider>().size = {0.4f, 0.3f, 0.5f};
                                }},
                      ShapeCase{"Capsule",
                                [](GameObject& go) {
                                  auto& capsule = go.AddComponent<CapsuleCollider>();
                                  capsule.radius = 0.2f;
                                  capsule.height = 0.8f;
                                }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace paw
