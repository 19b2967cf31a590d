// AddForceWhenCollide: a ball from another layer makes one push against the contact normal
// (toward the side the ball came from), on this object's body or on a target's; a ball from
// the same layer pushes nothing, and a contact that lasts pushes only once.
#include "effects/add_force_when_collide.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/support/physics_fixture.h"

namespace paw {
namespace {

constexpr int kPadLayer = 9;
constexpr int kOtherLayer = 11;
// Heavy enough that the ball's own knock barely moves it, light enough that the push does.
constexpr float kPadMass = 10;
constexpr float kBallMass = 0.1f;
constexpr float kBallSpeed = 5;

struct PushCase {
  const char* name;
  Vec3 from;  // the side the ball comes from, unit
  int ballLayer;
  bool pushTarget;  // push another body instead of the pad
};

std::ostream& operator<<(std::ostream& out, const PushCase& c) {
  return out << c.name;
}

class Push : public ::testing::TestWithParam<PushCase>, public PhysicsFixture {
 public:
  // Floating bodies: only the ball and the push move anything.
  GameObject& Floating(GameObject& go) {
    go.GetComponent<Rigidbody>()->useGravity = false;
    return go;
  }
};

TEST_P(Push, OnePushAgainstTheNormalFromAnotherLayerOnly) {
  const PushCase& c = GetParam();
  GameObject& pad = Floating(SpawnBox("Pad", {}, {1, 1, 1}, kPadMass, kPadLayer));
  auto& push = pad.AddComponent<AddForceWhenCollide>();
  GameObject* pushed = &pad;
  if (c.pushTarget) {
    pushed = &Floating(SpawnBox("Target", {0, 0, 10}, {1, 1, 1}, kPadMass, kOtherLayer));
    push.target = *pushed;
  }
  GameObject& ball = Floating(SpawnSphere("Ball", c.from * 1.2f, 0.2f, kBallMass, c.ballLayer));
  ball.GetComponent<Rigidbody>()->SetVelocity(-c.from * kBallSpeed);

  // Until the push has landed (or the ball has long passed), then the speed it left.
  Vec3 v;
  for (int step = 0; step < 40 && v.magnitude() < 1; ++step) {
    Step();
    v = pushed->GetComponent<Rigidbody>()->velocity();
  }
  if (c.ballLayer == kPadLayer) {
    // Only the ball's knock: slow, and nothing at all on a target the ball never touched.
    EXPECT_LT(v.magnitude(), 2 * kBallMass * kBallSpeed / kPadMass + 0.01f);
    if (c.pushTarget) {
      EXPECT_EQ(v.magnitude(), 0);
    }
    return;
  }
  // The contact normal runs from the ball into the pad; the push runs the other way, toward
  // where the ball came from: one force over one 0.02 s step, 5000 x 0.02 / 10 = 10 m/s, give
  // or take what the ball in the way takes from it.
  EXPECT_GT(Dot(v.normalized(), c.from), 0.99f) << "v = " << v.x << ", " << v.y << ", " << v.z;
  EXPECT_NEAR(v.magnitude(), push.force * 0.02f / kPadMass, 0.3f);
  if (c.pushTarget) {
    EXPECT_EQ(push.target, pushed);
  } else {
    EXPECT_EQ(push.target, &pad) << "an unset target becomes this object";
  }
}

INSTANTIATE_TEST_SUITE_P(AddForceWhenCollide, Push,
                         ::testing::Values(PushCase{"FromTheRight", {1, 0, 0}, kOtherLayer, false},
                                           PushCase{"FromAbove", {0, 1, 0}, kOtherLayer, false},
                                           PushCase{"FromBehind", {0, 0, -1}, kOtherLayer, false},
                                           PushCase{"SameLayer", {1, 0, 0}, kPadLayer, false},
                                           PushCase{
                                               "TargetFromAbove", {0, 1, 0}, kOtherLayer, true},
                                           PushCase{"TargetSameLayer", {0, 1, 0}, kPadLayer, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AddForceWhenCollideStay, AContactThatLastsPushesOnce) {
  PhysicsFixture scene;
  // A static pad that pushes a floating target each time something lands on it; a ball
  // rests on the pad under gravity, in contact step after step.
  GameObject& pad = scene.SpawnBox("Pad", {}, {4, 1, 4}, 0, kPadLayer);
  GameObject& target = scene.SpawnBox("Target", {0, 0, 10}, {1, 1, 1}, kPadMass, kOtherLayer);
  target.GetComponent<Rigidbody>()->useGravity = false;
  auto& push = pad.AddComponent<AddForceWhenCollide>();
  push.target = target;
  scene.SpawnSphere("Ball", {0, 0.71f, 0}, 0.2f, kBallMass, kOtherLayer);

  scene.Simulate(1);
  const Vec3 v = target.GetComponent<Rigidbody>()->velocity();
  // The ball lands straight down: the push is up, once.
  EXPECT_GT(v.y, 0.99f * v.magnitude());
  EXPECT_NEAR(v.magnitude(), push.force * 0.02f / kPadMass, 1e-3f);
}

}  // namespace
}  // namespace paw
