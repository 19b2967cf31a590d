// The ball opponent: which template is thrown and how, the throw timer against scaled
// frame time, the end of throwing, and how the first touch of the player's cat settles a
// ball, with real colliders where balls meet the cat.
#include "fighters/ball_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "economy/shop.h"
#include "fighters/cat_collider.h"
#include "match/common_manager.h"
#include "services/orvo_google_review.h"
#include "tests/support/expect_vec.h"
#include "tests/support/physics_fixture.h"
#include "tests/support/recording_animation_player.h"
#include "tests/support/recording_haptics.h"

namespace paw {
namespace {

// A ball stage: the game manager at a level, the player's cat with one body part (a flat
// box whose face is at z = 0.1), and the thrower with its templates as children.
struct BallStage {
  BallStage(int level, const std::vector<Vec3>& templates, bool spareFirst = false) {
    CommonManager& game = GameObject::Create("CommonManager").AddComponent<CommonManager>();
    game.level = level;
    cat = &GameObject::Create("PlayerCat").AddComponent<Cat>();
    cat->energy = 100;
    GameObject& part = GameObject::Create("CatPart");
    part.layer = LayerMask::NameToLayer("Player");
    part.transform().localPosition = {0, 0.5f, 0};
    part.AddComponent<BoxCollider>().size = {1, 1, 0.2f};
    catPart = &part.AddComponent<CatCollider>();
    catPart->cat = cat;

    GameObject& root = GameObject::Create("BallManager");
    thrower = &root.AddComponent<BallManager>();
    thrower->commonManager = game;
    thrower->playerCat = cat;
    thrower->attackPower = 4;
    thrower->minSpawnTime = thrower->maxSpawnTime = 10;
    thrower->minForce = thrower->maxForce = 500;  // 10 m/s for a ball of 1 kg
    if (spareFirst) AddTemplate("Spare", {0, 5, 0}).SetActive(false);
    for (size_t i = 0; i < templates.size(); ++i)
      AddTemplate(std::string(1, static_cast<char>('A' + i)), templates[i]);
  }

  GameObject& AddTemplate(const std::string& name, Vec3 at) {
    GameObject& ball = GameObject::Create(name, &thrower->transform());
    ball.layer = LayerMask::NameToLayer("Ball");
    ball.transform().localPosition = at;
    ball.AddComponent<SphereCollider>().radius = 0.1f;
    ball.AddComponent<Rigidbody>().useGravity = false;
    auto& b = ball.AddComponent<Ball>();
    b.touchAni = "Touch";
    b.deadAni = "Pop";
    ball.AddComponent<RecordingAnimationPlayer>();
    templates.push_back(&ball);
    return ball;
  }

  /// The thrown balls in the scene (the templates are inactive).
  static std::vector<Ball*> Thrown() { return FindObjectsOfType<Ball>(); }

  Cat* cat = nullptr;
  CatCollider* catPart = nullptr;
  BallManager* thrower = nullptr;
  std::vector<GameObject*> templates;
};

class BallManagerTest : public ::testing::Test, public PhysicsFixture {
 protected:
  BallManagerTest() {
    auto h = std::make_unique<RecordingHaptics>();
    haptics = h.get();
    Services::Set<IHaptics>(std::move(h));
  }
  RecordingHaptics* haptics = nullptr;
};

TEST_F(BallManagerTest, FirstThrowIsInTheFirstFrameFromTheTemplatesPlaceAlongWorldMinusZ) {
  BallStage stage(2, {{0, 1, 0}});
  GameObject& root = stage.thrower->gameObject();
  root.transform().localPosition = {2, 0, 5};
  root.transform().localRotation = Quat::AngleAxis(90, Vec3::up());
  stage.templates[0]->GetComponent<Rigidbody>()->mass = 2;
  stage.thrower->minForce = stage.thrower->maxForce = 50;
  Step();
  std::vector<Ball*> thrown = BallStage::Thrown();
  ASSERT_EQ(thrown.size(), 1u);
  EXPECT_FALSE(stage.templates[0]->activeSelf()) << "the template stays hidden";
  Ball& ball = *thrown[0];
  EXPECT_EQ(ball.attackPower, 4);
  EXPECT_EQ(ball.ballManager.get(), stage.thrower);
  // One push over one step: 50 N x 0.02 s / 2 kg, along world -z whatever the thrower's turn.
  Rigidbody& body = *ball.gameObject().GetComponent<Rigidbody>();
  ExpectNear(body.velocity(), {0, 0, -0.5f});
  ExpectNear(ball.transform().position(), {2, 1, 5 - 0.5f * 0.02f}, 1e-3f);
  const Quat turn = stage.templates[0]->transform().rotation();
  const Quat got = ball.transform().rotation();
  EXPECT_NEAR(std::abs(got.x * turn.x + got.y * turn.y + got.z * turn.z + got.w * turn.w), 1,
              1e-4f);
  Step(5);
  ExpectNear(body.velocity(), {0, 0, -0.5f});
}

struct LevelCase {
  int level;
  int templates;
  const char* expected;
};
void PrintTo(const LevelCase& c, std::ostream* os) {
  *os << "level " << c.level << " of " << c.templates;
}

class BallTemplateTest : public BallManagerTest, public ::testing::WithParamInterface<LevelCase> {};

// An inactive child sits before the templates: it is not one of them.
TEST_P(BallTemplateTest, LevelGroupPicksTheTemplate) {
  const LevelCase& c = GetParam();
  BallStage stage(c.level, std::vector<Vec3>(static_cast<size_t>(c.templates), Vec3{0, 5, 0}),
                  true);
  Step();
  std::vector<Ball*> thrown = BallStage::Thrown();
  ASSERT_EQ(thrown.size(), 1u);
  EXPECT_EQ(thrown[0]->gameObject().name, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Levels, BallTemplateTest,
                         ::testing::Values(LevelCase{2, 3, "A"}, LevelCase{5, 3, "B"},
                                           LevelCase{8, 3, "C"}, LevelCase{11, 3, "A"},
                                           LevelCase{5, 1, "A"}));

// Frames whose length adds up exactly, far from the cat.
class BallTimerTest : public BallManagerTest {
 protected:
  BallTimerTest() : stage(2, {{0, 50, 0}}) {
    SetFrameDelta(kFrame);
    // Equal bounds draw nothing: the thrower's draws are the only ones.
    stage.cat->minAttackRand = stage.cat->maxAttackRand = 10;
  }
  /// Frames (from 1) in which a ball was thrown.
  std::vector<int> ThrowFrames(int frames) {
    std::vector<int> out;
    size_t seen = 0;
    for (int f = 1; f <= frames; ++f) {
      Step();
      if (BallStage::Thrown().size() > seen) out.push_back(f);
      seen = BallStage::Thrown().size();
    }
    return out;
  }
  static constexpr double kFrame = 0.25;
  BallStage stage;
};

TEST_F(BallTimerTest, ThrowsInTheFirstFrameAfterTheIntervalHasBeenPassed) {
  stage.thrower->minSpawnTime = stage.thrower->maxSpawnTime = 2;
  // The first ball goes before the first frame's time counts; at exactly 2 s it waits.
  EXPECT_EQ(ThrowFrames(30), (std::vector<int>{1, 9, 18, 27}));
}

TEST_F(BallTimerTest, DrawnIntervalsArePassedByLessThanAFrame) {
  SetFrameDelta(1.0 / 64);
  stage.thrower->minSpawnTime = 2;
  stage.thrower->maxSpawnTime = 3;
  Random::InitState(5);
  const std::vector<int> frames = ThrowFrames(64 * 14);
  // The same draws as the thrower's: the force, then the interval, at each throw.
  XorShift128 draws(5);
  ASSERT_GE(frames.size(), 5u);
  for (size_t i = 0; i + 1 < frames.size(); ++i) {
    draws.Range(stage.thrower->minForce, stage.thrower->maxForce);
    const float interval = draws.Range(stage.thrower->minSpawnTime, stage.thrower->maxSpawnTime);
    ASSERT_GE(interval, 2);
    ASSERT_LE(interval, 3);
    // Time counted by the thrower between two throws; the first throw is at start-up.
    const float counted = static_cast<float>(frames[i + 1] - frames[i] + (i == 0)) / 64;
    EXPECT_GT(counted, interval) << "throw " << i + 1;
    EXPECT_LE(counted - 1.0f / 64, interval) << "throw " << i + 1;
  }
}

TEST_F(BallTimerTest, NoThrowWhilePaused) {
  stage.thrower->minSpawnTime = stage.thrower->maxSpawnTime = 0.5f;
  Step();
  ASSERT_EQ(BallStage::Thrown().size(), 1u);
  Time::SetTimeScale(0);
  Step(400);
  EXPECT_EQ(BallStage::Thrown().size(), 1u);
  Time::SetTimeScale(1);
  Step();
  EXPECT_EQ(BallStage::Thrown().size(), 1u) << "0.5 s counted: not yet past";
  Step();
  EXPECT_EQ(BallStage::Thrown().size(), 2u);
}

TEST_F(BallTimerTest, NoThrowOnceTheEnergyIsGone) {
  stage.thrower->minSpawnTime = stage.thrower->maxSpawnTime = 0.5f;
  Step();
  for (float energy : {0.0f, -1.0f}) {
    stage.thrower->energy = energy;
    Step(20);
    EXPECT_EQ(BallStage::Thrown().size(), 1u) << "energy " << energy;
  }
  stage.thrower->energy = 0.01f;
  Step();
  EXPECT_EQ(BallStage::Thrown().size(), 2u) << "any energy left throws";
}

// Balls already thrown when the energy goes still settle, each by its own rule.
class BallsInFlightTest : public BallManagerTest {
 protected:
  BallsInFlightTest() : stage(2, {{0, 0.5f, 4}}) {
    const int ball = LayerMask::NameToLayer("Ball");
    Physics::IgnoreLayerCollision(ball, ball);
    stage.thrower->minSpawnTime = stage.thrower->maxSpawnTime = 0.2f;
    stage.thrower->minForce = stage.thrower->maxForce = 250;  // 5 m/s: 0.76 s to the cat
  }
  /// Steps 3 s; returns how many balls were thrown and checks each went while energy was left.
  int Run(bool swinging, int zeroAfterThrows) {
    std::set<std::uint64_t> seen;
    for (int f = 0; f < 150; ++f) {
      if (swinging) stage.cat->SetState(CatState::Attack);
      Step();
      for (Ball* b : BallStage::Thrown()) {
        if (seen.insert(b->instanceId()).second) {
          EXPECT_GT(stage.thrower->energy, 0) << "thrown in frame " << f + 1;
        }
      }
      if (static_cast<int>(seen.size()) == zeroAfterThrows) stage.thrower->energy = 0;
    }
    EXPECT_TRUE(BallStage::Thrown().empty()) << "every ball settled and went";
    return static_cast<int>(seen.size());
  }
  BallStage stage;
};

TEST_F(BallsInFlightTest, BeatenBallsGoOnCountingBelowZero) {
  stage.thrower->energy = 2;
  const int thrown = Run(true, -1);
  EXPECT_GT(thrown, 2) << "balls were in flight when the energy ran out";
  EXPECT_EQ(stage.thrower->energy, 2 - thrown);
  EXPECT_EQ(stage.cat->energy, 100);
}

TEST_F(BallsInFlightTest, BallsInFlightStillHurtTheCat) {
  const int thrown = Run(false, 3);
  EXPECT_EQ(thrown, 3);
  EXPECT_EQ(stage.thrower->energy, 0);
  EXPECT_EQ(stage.cat->energy, 100 - 3 * 4);
}

struct SettleCase {
  const char* name;
  CatState catState;  // at the moment the ball arrives
  bool paw;           // the touched part is the striking one
  bool floorFirst;    // the ball starts on the floor, which it touches before the cat
  bool catPartToo;    // the ball also carries a cat's hit receiver
  float catLoss, throwerLoss;
  std::vector<std::string> animations;  // before any later touches
};
void PrintTo(const SettleCase& c, std::ostream* os) {
  *os << c.name;
}

class BallSettleTest : public BallManagerTest, public ::testing::WithParamInterface<SettleCase> {};

TEST_P(BallSettleTest, FirstTouchOfThePlayerDecidesByTheCatsStateThen) {
  const SettleCase& c = GetParam();
  BallStage stage(2, {{0, 0.09f, 1}});
  stage.catPart->isAttack = c.paw;
  if (c.floorFirst) SpawnFloor(20, LayerMask::NameToLayer("Ground"));
  if (c.catPartToo) stage.templates[0]->AddComponent<CatCollider>();
  Step();
  ASSERT_EQ(BallStage::Thrown().size(), 1u);
  Ref<Ball> ball = BallStage::Thrown()[0];
  stage.cat->SetState(c.catState);
  int frames = 0;
  while (!ball->isDead && frames++ < 25)
    Step();
  ASSERT_TRUE(ball->isDead) << "settled by the cat";
  EXPECT_EQ(stage.cat->energy, 100 - c.catLoss);
  EXPECT_EQ(stage.thrower->energy, 3 - c.throwerLoss);
  EXPECT_EQ(haptics->Count(HapticPattern::SoftImpact), (c.catLoss > 0) + (c.throwerLoss > 0));
  EXPECT_TRUE(ball->gameObject().GetComponent<Rigidbody>()->useGravity) << "it drops";

  Simulate(0.9f);
  ASSERT_TRUE(ball) << "gone only a second after settling";
  const auto& calls = ball->gameObject().GetComponent<RecordingAnimationPlayer>()->calls;
  ASSERT_GE(calls.size(), c.animations.size());
  EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + c.animations.size()),
            c.animations);
  for (size_t i = c.animations.size(); i < calls.size(); ++i)
    EXPECT_EQ(calls[i], "Play Touch") << "later touches of a settled ball";
  EXPECT_EQ(stage.cat->energy, 100 - c.catLoss) << "settled once";
  EXPECT_EQ(stage.thrower->energy, 3 - c.throwerLoss) << "settled once";
  Simulate(0.2f);
  EXPECT_FALSE(ball);
}

INSTANTIATE_TEST_SUITE_P(
    Contacts, BallSettleTest,
    ::testing::Values(
        SettleCase{"SwingingCatBeatsIt", CatState::Attack, false, false, false, 0, 1, {"Play Pop"}},
        SettleCase{"SwingingCatBeatsItWithThePaw",
                   CatState::Attack,
                   true,
                   false,
                   false,
                   0,
                   1,
                   {"Play Pop"}},
        SettleCase{"IdleCatIsHurt", CatState::Normal, false, false, false, 4, 0, {}},
        SettleCase{"IdleCatIsHurtOnThePaw", CatState::Normal, true, false, false, 4, 0, {}},
        SettleCase{"CatGettingReadyIsHurt", CatState::Ready, false, false, false, 4, 0, {}},
        SettleCase{"DeadCatTakesNothing", CatState::Dead, false, false, false, 0, 0, {}},
        SettleCase{
            "FloorFirstThenTheCat", CatState::Normal, false, true, false, 4, 0, {"Play Touch"}},
        SettleCase{"FloorFirstThenASwing",
                   CatState::Attack,
                   false,
                   true,
                   false,
                   0,
                   1,
                   {"Play Touch", "Play Pop"}},
        // Not a cat part to the cat while it is live: no 1-point hit on top.
        SettleCase{"LiveBallCarryingACatPart", CatState::Normal, false, false, true, 4, 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace paw
