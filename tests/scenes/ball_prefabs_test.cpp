// The ball prefabs: each template is a gravity-free ball on its own layer with its animator
// wired, the three differ in size and weight, and a throw of each with the thrower's lowest
// and highest default force reaches the player's cat, which is what settles a ball.
#include "scenes/ball_prefabs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy/shop.h"
#include "fighters/animator_link.h"
#include "match/common_manager.h"
#include "platform/animation.h"
#include "platform/physics.h"
#include "scenes/cat_rig.h"
#include "services/orvo_google_review.h"
#include "tests/support/physics_fixture.h"
#include "tests/support/recording_haptics.h"

namespace paw {
namespace {

// Not a gtest class itself, so each fixture below can join it with the gtest base it needs, plain
// or with parameters.
class BallScene : public PhysicsFixture {
 public:
  // The constructor runs ahead of the test body, so the recorder is the registered IHaptics by the
  // time Build makes the cat and the thrower.
  BallScene() { Services::Set<IHaptics>(std::make_unique<RecordingHaptics>()); }

  // The player's cat at the origin and the thrower where a stage puts it, at `level`.
  void Build(int level, float force) {
    DeclareCatRigSettings();
    // The lambda has run when Build returns: tests use cat and thrower straight away, without a
    // Step.
    LoadScene("Balls", [this, level, force] {
      auto& manager = GameObject::Create("CommonManager").AddComponent<CommonManager>();
      manager.testLevel = true;
      // The level decides which kind is thrown; the cases below pair 2 with Beach, 5 with Tennis
      // and 8 with Bowling.
      manager.level = level;
      SpawnFloor();
      cat = &BuildCatRig({.name = "PlayerCat", .side = CatSide::Player, .layer = "Player"});
      cat->energy = 100;
      thrower = &BuildBallManager(BallThrowOrigin({}), *cat, manager);
      // Equal bounds leave no spread in the force, so a test can work out the flight time from the
      // value it passed in.
      thrower->minForce = thrower->maxForce = force;
      // One throw only.
      thrower->minSpawnTime = thrower->maxSpawnTime = 1000;
    });
  }

  // A set ballManager is what marks a ball as thrown; balls without one are left out of the count.
  std::vector<Ball*> Thrown() {
    std::vector<Ball*> out;
    for (Ball* b : FindObjectsOfType<Ball>())
      if (b->ballManager) out.push_back(b);
    return out;
  }

  // Both are null until Build fills them, and point at objects the scene holds.
  Cat* cat = nullptr;
  BallManager* thrower = nullptr;
};

class BallTemplates : public ::testing::Test, public BallScene {};

TEST_F(BallTemplates, EachIsAGravityFreeBallWithItsAnimatorWired) {
  // No Step here: the lookup below passes no flag, so it finds active objects only. The next test
  // steps first and passes true to take in inactive templates too.
  Build(2, 10);
  const std::vector<Ball*> templates = thrower->gameObject().GetComponentsInChildren<Ball>();
  ASSERT_EQ(templates.size(), static_cast<size_t>(kBallKindCount));
  for (int i = 0; i < kBallKindCount; ++i) {
    const auto kind = static_cast<BallKind>(i);
    SCOPED_TRACE(std::string(BallName(kind)));
    // The list is read by kind, so the templates must be children of the thrower in the order of
    // the BallKind values.
    Ball& ball = *templates[static_cast<size_t>(i)];
    GameObject& object = ball.gameObject();
    EXPECT_EQ(object.name, BallName(kind));
    EXPECT_EQ(object.layer, LayerMask::NameToLayer("Ball"));
    EXPECT_EQ(object.transform().parent(), &thrower->transform());
    auto* body = object.GetComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(body->useGravity);
    EXPECT_FALSE(body->isKinematic);
    EXPECT_FLOAT_EQ(body->mass, BallMass(kind));
    auto* sphere = object.GetComponent<SphereCollider>();
    ASSERT_NE(sphere, nullptr);
    EXPECT_FLOAT_EQ(sphere->radius, BallRadius(kind));
    auto* link = object.GetComponent<AnimatorLink>();
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->animator.get(), object.GetComponent<Animator>());
    EXPECT_TRUE(link->animator->HasState(ball.touchAni)) << ball.touchAni;
    EXPECT_TRUE(link->animator->HasState(ball.deadAni)) << ball.deadAni;
  }
  // Look and behave differently: no two share a size or a weight.
  for (int a = 0; a < kBallKindCount; ++a)
    for (int b = a + 1; b < kBallKindCount; ++b) {
      // With b starting at a + 1, each pair is compared once and no kind is compared with itself.
      EXPECT_NE(BallMass(static_cast<BallKind>(a)), BallMass(static_cast<BallKind>(b)));
      EXPECT_NE(BallRadius(static_cast<BallKind>(a)), BallRadius(static_cast<BallKind>(b)));
    }
}

TEST_F(BallTemplates, TouchAndPopFindTheirBonesAndMoveThem) {
  Build(2, 10);
  Step();
  for (Ball* ball : thrower->gameObject().GetComponentsInChildren<Ball>(true)) {
    SCOPED_TRACE(ball->gameObject().name);
    auto* animator = ball->gameObject().GetComponent<Animator>();
    Transform* look = ball->transform().Find("Look");
    ASSERT_NE(look, nullptr);
    for (const std::string& state : {ball->touchAni, ball->deadAni}) {
      // Read again for each state, so the pop is measured from where the touch left the look, not
      // from the pose it was built in.
      const Quat rest = look->localRotation;
      const Vec3 restPlace = look->localPosition;
      animator->Play(state);
      // The animator is advanced by hand, with no Step between, so any change in the look comes
      // from the state just played. A turn or a shift is enough.
      animator->Evaluate(0.1f);
      EXPECT_TRUE(look->localRotation != rest || look->localPosition != restPlace) << state;
      animator->Evaluate(1.0f);
    }
  }
  // The message is evaluated only on failure, so front() is not called on an empty list.
  EXPECT_TRUE(errors().empty()) << errors().front();
}

struct ThrowCase {
  BallKind kind;
  int level;
  float force;
};

class ThrowReachesTheCat : public ::testing::TestWithParam<ThrowCase>, public BallScene {};

TEST_P(ThrowReachesTheCat, AndSettlesOnItWithTheBallsAttackPower) {
  const ThrowCase c = GetParam();
  Build(c.level, c.force);
  // The thrower must let go of its ball within this one step; the next throw is 1000 away.
  Step();
  const std::vector<Ball*> thrown = Thrown();
  ASSERT_EQ(thrown.size(), 1u);
  Ball& ball = *thrown[0];
  // rfind from position 0 is a prefix test: it gives 0 when the object's name starts with the
  // kind's name, so a clone may carry a suffix.
  EXPECT_EQ(ball.gameObject().name.rfind(BallName(c.kind), 0), 0u) << ball.gameObject().name;
  const Vec3 from = ball.transform().position();
  // Straight along -z at force x step / mass, with a second to spare for the last bit.
  const float speed = c.force * Time::fixedDeltaTime() / BallMass(c.kind);
  // The cat stands at the origin, so the way to go is from.z less 0.3. A ball starting at z 2.3
  // with speed 2 would get 2 / 2 + 1 = 2 seconds.
  const float seconds = (from.z - 0.3f) / speed + 1.0f;
  // The ball may be destroyed during the flight. The Ref then tests false, while the plain
  // reference would dangle, so from here on only watched is used.
  const Ref<Ball> watched(&ball);
  const float before = cat->energy;
  // Ends when the time is up, the ball is gone or it is settled; the checks after it tell the
  // three apart.
  for (double t = 0; t < seconds && watched && !watched->isDead; t += frameDelta())
    Step();
  // Has to come first and has to be an ASSERT, since the lines below look into the ball.
  ASSERT_TRUE(watched) << "gone without being settled";
  EXPECT_TRUE(watched->isDead) << "never reached the cat, now at z "
                               << watched->transform().position().z;
  EXPECT_FLOAT_EQ(cat->energy, before - thrower->attackPower) << "a standing cat is hurt";
  EXPECT_TRUE(watched->gameObject().GetComponent<Rigidbody>()->useGravity)
      << "a settled ball drops";
}

INSTANTIATE_TEST_SUITE_P(
    Balls, ThrowReachesTheCat,
    ::testing::Values(ThrowCase{BallKind::Beach, 2, 10}, ThrowCase{BallKind::Beach, 2, 30},
                      ThrowCase{BallKind::Tennis, 5, 10}, ThrowCase{BallKind::Tennis, 5, 30},
                      ThrowCase{BallKind::Bowling, 8, 10}, ThrowCase{BallKind::Bowling, 8, 30}),
    [](const ::testing::TestParamInfo<ThrowCase>& info) {
      // gtest allows only letters, digits and underscores in these names. The cast turns force 10
      // into "10", where the float itself would print as "10.000000". Forces of one kind that
      // differ only after the point would clash.
      return std::string(BallName(info.param.kind)) + "At" +
             std::to_string(static_cast<int>(info.param.force)) + "N";
    });

}  // namespace
}  // namespace paw
