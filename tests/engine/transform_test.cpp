// Transforms: world values through the parent chain, points and directions to and from
// local space, and reparenting with or without keeping the world pose.
#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <cstring>
#include <string>

#include "platform/engine.h"
#include "tests/support/expect_vec.h"
#include "tests/support/scene_fixture.h"

namespace paw {
namespace {

// Slack for the quaternion dot product and the one length compared directly. Calls to ExpectNear
// do not pass it.
constexpr float kEps = 1e-4f;

// Equal as rotations: q and -q are the same rotation.
void ExpectSameRotation(Quat a, Quat b) {
  // For unit quaternions the dot product is the cosine of half the angle between them, and its
  // sign is dropped so that q and -q match. Within kEps of 1 this lets through a difference of up
  // to about 1.6 degrees. A quaternion that is not of unit length can fail even against itself.
  const float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  EXPECT_NEAR(std::abs(dot), 1.0f, kEps);
}

// Builds a fresh two-level chain for each test. Quarter turns and a uniform scale of 2 keep the
// expected world values whole numbers that can be worked out by hand; changing a number in SetUp
// changes the literals in the tests below.
class TransformMath : public ::testing::Test {
 protected:
  void SetUp() override {
    // Root: moved, turned 90 degrees about up, scaled 2. Arm: under it, moved and turned
    // 90 degrees about right.
    root = &GameObject::Create("Root").transform();
    root->localPosition = {1, 2, 3};
    root->localRotation = Quat::AngleAxis(90, Vec3::up());
    root->localScale = {2, 2, 2};
    arm = &GameObject::Create("Arm", root).transform();
    arm->localPosition = {1, 0, 0};
    arm->localRotation = Quat::AngleAxis(90, Vec3::right());
  }

  SceneFixture scene;
  Transform* root = nullptr;
  Transform* arm = nullptr;
};

TEST_F(TransformMath, WorldPositionGoesThroughParentRotationAndScale) {
  // (1,0,0) scaled by 2 and turned about up points to -z.
  ExpectNear(arm->position(), {1, 2, 1});
  ExpectSameRotation(arm->rotation(), root->localRotation * arm->localRotation);
  ExpectNear(arm->lossyScale(), {2, 2, 2});
}

TEST_F(TransformMath, SetPositionAndRotationSetWorldValues) {
  arm->SetPositionAndRotation({5, -1, 0}, Quat::AngleAxis(30, Vec3::forward()));
  ExpectNear(arm->position(), {5, -1, 0});
  ExpectSameRotation(arm->rotation(), Quat::AngleAxis(30, Vec3::forward()));
  // Setting the child's world pose must be absorbed by its local values, leaving the parent where
  // it was.
  ExpectNear(root->position(), {1, 2, 3});
}

// Depths from a root to chains longer than the one walk keeps, each level moved, turned and
// scaled unevenly: getting both world values, or setting both, in one walk gives the bits of
// the separate walks.
TEST(TransformWorldPose, BothValuesInOneWalkAreThoseOfTheSeparateWalks) {
  SceneFixture scene;
  // Compares bytes, so it is stricter than ==: 0 and -0 differ, and no rounding difference passes.
  auto same = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
  Transform* leaf = nullptr;
  for (int depth = 0; depth <= 20; ++depth) {
    Transform& t = GameObject::Create("Level" + std::to_string(depth), leaf).transform();
    const float f = static_cast<float>(depth);
    t.localPosition = {0.3f * f - 1, 0.7f, -0.11f * f};
    t.localRotation = Quat::Euler(13 * f, -29 + 7 * f, 3.5f * f);
    // No factor reaches zero over these depths (z runs from 1.3 down to 0.9), so world positions
    // can be turned back into local ones.
    t.localScale = {1 + 0.1f * f, 0.9f, 1.3f - 0.02f * f};
    // The next level hangs under this one, with the world pose set at the end of this pass rather
    // than the local position and rotation just assigned.
    leaf = &t;
    // Filler values, so an output the call left unwritten would show up in the comparison.
    Vec3 position{9, 9, 9};
    Quat rotation{9, 9, 9, 9};
    t.GetPositionAndRotation(position, rotation);
    EXPECT_TRUE(same(position, t.position())) << "depth " << depth;
    EXPECT_TRUE(same(rotation, t.rotation())) << "depth " << depth;

    const Vec3 world{2.5f - f, 0.25f * f, 1.75f};
    const Quat worldRotation = Quat::Euler(-40 + 3 * f, 17 * f, 8).normalized();
    t.SetPosition(world);
    t.SetRotation(worldRotation);
    const Vec3 wantLocal = t.localPosition;
    const Quat wantLocalRotation = t.localRotation;
    // Overwrites what the separate setters left, so the combined call has to write both values
    // itself to match them.
    t.localPosition = {7, 7, 7};
    t.localRotation = Quat::AngleAxis(5, {1, 1, 0});
    t.SetPositionAndRotation(world, worldRotation);
    EXPECT_TRUE(same(t.localPosition, wantLocal)) << "depth " << depth;
    EXPECT_TRUE(same(t.localRotation, wantLocalRotation)) << "depth " << depth;
    // The bit comparisons only show that both ways agree; this shows that they reach the requested
    // place. The tolerance is wider because rounding builds up along the chain.
    ExpectNear(t.position(), world, 1e-3f);
  }
}

TEST_F(TransformMath, PointsRoundTripThroughLocalSpace) {
  const Vec3 points[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-3, 2.5f, 7}, {100, -50, 0.25f}};
  for (Vec3 p : points) {
    ExpectNear(arm->InverseTransformPoint(arm->TransformPoint(p)), p);
    ExpectNear(arm->TransformPoint(arm->InverseTransformPoint(p)), p);
  }
  ExpectNear(arm->TransformPoint({0, 0, 0}), arm->position());
  // Arm's local up: turned about right to +z, then about up to +x, then scaled by 2.
  ExpectNear(arm->TransformPoint({0, 1, 0}), Vec3{1, 2, 1} + Vec3{2, 0, 0});
}

TEST_F(TransformMath, DirectionsIgnorePositionAndScale) {
  ExpectNear(arm->TransformDirection({0, 1, 0}), {1, 0, 0});
  ExpectNear(arm->InverseTransformDirection({1, 0, 0}), {0, 1, 0});
  ExpectNear(root->forward(), {1, 0, 0});
  ExpectNear(root->right(), {0, 0, -1});
  ExpectNear(root->up(), {0, 1, 0});
  ExpectNear(arm->up(), {1, 0, 0});
  // A length of 3 stays 3; with root's scale applied it would be 6.
  EXPECT_NEAR(arm->TransformDirection({0, 0, 3}).magnitude(), 3.0f, kEps);
}

struct ReparentCase {
  const char* name;
  bool worldPositionStays;
};
// Found by GoogleTest through the argument's namespace, so failures show the case name instead of
// raw bytes.
void PrintTo(const ReparentCase& c, std::ostream* os) {
  *os << c.name;
}

// Takes the parameter interface alone, since TransformMath already brings in the Test base.
class TransformReparent : public TransformMath,
                          public ::testing::WithParamInterface<ReparentCase> {};

TEST_P(TransformReparent, KeepsWorldPoseOrLocalPose) {
  const bool stays = GetParam().worldPositionStays;
  Transform& other = GameObject::Create("Other").transform();
  other.localPosition = {-4, 0, 0};
  other.localRotation = Quat::AngleAxis(-90, Vec3::up());
  const Vec3 worldBefore = arm->position();
  const Quat worldRotationBefore = arm->rotation();
  const Vec3 localBefore = arm->localPosition;

  // Arm starts at world (1,2,1). Keeping the world pose gives it local position (1,2,-5) under
  // other, and local scale 2, since other is unscaled. Keeping the local pose leaves (1,0,0),
  // which other's turn carries to world (-4,0,1).
  arm->SetParent(&other, stays);
  EXPECT_EQ(arm->parent(), &other);
  EXPECT_EQ(root->childCount(), 0);
  ASSERT_EQ(other.childCount(), 1);
  if (stays) {
    ExpectNear(arm->position(), worldBefore);
    ExpectSameRotation(arm->rotation(), worldRotationBefore);
    ExpectNear(arm->lossyScale(), {2, 2, 2});
  } else {
    ExpectNear(arm->localPosition, localBefore);
    ExpectNear(arm->position(), other.TransformPoint(localBefore));
  }

  arm->SetParent(nullptr, stays);
  EXPECT_EQ(arm->parent(), nullptr);
  // Checked after two moves in a row, so the world position has to survive gaining a parent and
  // losing it.
  if (stays) ExpectNear(arm->position(), worldBefore);
}

INSTANTIATE_TEST_SUITE_P(TransformMath, TransformReparent,
                         ::testing::Values(ReparentCase{"worldPositionStays", true},
                                           ReparentCase{"localPositionStays", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TransformMath, ParentingUnderADescendantIsRefused) {
  // Accepting this would close the parent chain into a loop. The refusal leaves both links as they
  // were and reports one error.
  root->SetParent(arm);
  EXPECT_EQ(root->parent(), nullptr);
  EXPECT_EQ(arm->parent(), root);
  EXPECT_EQ(scene.errors().size(), 1u);
}

TEST_F(TransformMath, HierarchyQueries) {
  Transform& hand = GameObject::Create("Hand", arm).transform();
  EXPECT_TRUE(hand.IsChildOf(*root));
  EXPECT_FALSE(root->IsChildOf(hand));
  EXPECT_EQ(&hand.root(), root);
  EXPECT_EQ(root->Find("Arm"), arm);
  EXPECT_EQ(root->Find("Hand"), nullptr) << "Find looks at direct children only";
}

TEST_F(TransformMath, ParentActivityPassesToChildren) {
  Transform& loose = GameObject::Create("Loose").transform();
  root->gameObject().SetActive(false);
  EXPECT_FALSE(arm->gameObject().activeInHierarchy());
  EXPECT_TRUE(arm->gameObject().activeSelf());
  // Joining an inactive parent takes effect at once, and leaving it restores the object with no
  // SetActive call, because its own flag was never cleared.
  loose.SetParent(root);
  EXPECT_FALSE(loose.gameObject().activeInHierarchy());
  loose.SetParent(nullptr);
  EXPECT_TRUE(loose.gameObject().activeInHierarchy());
}

}  // namespace
}  // namespace paw
