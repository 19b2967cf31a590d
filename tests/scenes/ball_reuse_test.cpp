// A thrown ball made from the objects of one gone before it flies, touches and animates as a
// fresh clone of its template does: the first ball of each kind is a fresh clone, settled,
// dropped, put to sleep and destroyed; the next throw reuses its objects, and the two throws
// leave the same trail (pose, velocities, wakefulness, touches and animation, step by step).
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/runtime.h"
#include "fighters/animator_link.h"
#include "platform/animation.h"
#include "platform/physics.h"
#include "scenes/ball_prefabs.h"
#include "tests/support/physics_fixture.h"

namespace paw {
namespace {

struct Moment {
  Vec3 position, velocity, angularVelocity;
  Quat lookRotation;
  bool awake = false, dead = false, gravity = false;
  std::string state;
  bool operator==(const Moment&) const = default;
};

void PrintTo(const Moment& m, std::ostream* out) {
  *out << "at (" << m.position.x << ", " << m.position.y << ", " << m.position.z << ") v ("
       << m.velocity.x << ", " << m.velocity.y << ", " << m.velocity.z << ") w ("
       << m.angularVelocity.x << ", " << m.angularVelocity.y << ", " << m.angularVelocity.z
       << ") look (" << m.lookRotation.x << ", " << m.lookRotation.y << ", " << m.lookRotation.z
       << ", " << m.lookRotation.w << ") " << m.state << (m.gravity ? " falls" : "")
       << (m.awake ? " awake" : " asleep") << (m.dead ? " dead" : "");
}

class ReusedBall : public ::testing::TestWithParam<BallKind>, public PhysicsFixture {
 protected:
  void SetUp() override {
    SetFrameDelta(Time::fixedDeltaTime());
    SpawnFloor();
    // Across the flight: the touch that plays the ball's touch animation.
    SpawnBox("Wall", {0, 2, -1.3f}, {4, 4, 0.2f}, /*mass=*/0);
    GameObject& thrower = GameObject::Create("Thrower");
    thrower.transform().localPosition = {0, 2, 0};
    original = &BuildBallTemplate(GetParam(), thrower.transform()).gameObject();
    original->SetActive(false);
    KeepClonesForReuse(*original);
  }

  Ball& Throw() {
    Ball& ball = Instantiate(*original->GetComponent<Ball>());
    ball.transform().SetPositionAndRotation(original->transform().position(),
                                            original->transform().rotation());
    ball.gameObject().SetActive(true);
    ball.gameObject().GetComponent<Rigidbody>()->AddForce({0, 0, -20}, ForceMode::Force);
    return ball;
  }

  std::vector<Moment> Fly(Ball& ball, int steps) {
    std::vector<Moment> trail;
    for (int i = 0; i < steps; ++i) {
      Step();
      const auto& body = *ball.gameObject().GetComponent<Rigidbody>();
      const auto* animator = ball.gameObject().GetComponent<Animator>();
      trail.push_back({ball.transform().position(), body.velocity(), body.angularVelocity(),
                       ball.transform().GetChild(0)->localRotation, physics().IsAwake(body),
                       ball.isDead, body.useGravity,
                       animator ? std::string(animator->currentStateName()) : ""});
    }
    return trail;
  }

  GameObject* original = nullptr;
};

TEST_P(ReusedBall, FliesAsAFreshClone) {
  Ball& first = Throw();
  const std::vector<Moment> fresh = Fly(first, 90);
  ASSERT_NE(fresh.back().state, fresh.front().state) << "the wall's touch animates the ball";

  // Settled as a ball the cat beats: it pops, falls and comes to rest on the floor.
  first.isDead = true;
  first.animator->Play(first.deadAni);
  auto& body = *first.gameObject().GetComponent<Rigidbody>();
  body.useGravity = true;
  Simulate(2);
  // Stopped where it lies (a ball would roll on), so it falls asleep.
  body.SetVelocity({});
  body.SetAngularVelocity({});
  Simulate(4);
  ASSERT_FALSE(physics().IsAwake(body)) << "asleep before it goes";
  const GameObject* firstObject = &first.gameObject();
  Destroy(first.gameObject());
  Step();
  ASSERT_EQ(runtime().keptCloneCount(), 1u);

  Ball& next = Throw();
  EXPECT_EQ(&next.gameObject(), firstObject) << "made from the kept objects";
  const std::vector<Moment> reused = Fly(next, 90);
  EXPECT_EQ(next.animator.get(), next.gameObject().GetComponent<AnimationPlayerLink>());
  for (size_t i = 0; i < fresh.size(); ++i)
    ASSERT_EQ(reused[i], fresh[i]) << "step " << i + 1;
}

INSTANTIATE_TEST_SUITE_P(Kinds, ReusedBall,
                         ::testing::Values(BallKind::Beach, BallKind::Tennis, BallKind::Bowling),
                         [](const auto& info) { return std::string(BallName(info.param)); });

}  // namespace
}  // namespace paw
