// "CatSparring": the rig really lands a strike, rests apart without one, and the same taps
// give the same fight in fresh worlds.
#include "scenes/cat_sparring_scene.h"

#include <gtest/gtest.h>

#include "fighters/cat.h"
#include "tests/support/physics_fixture.h"
#include "tests/support/recording_haptics.h"

namespace paw {
namespace {

// The scene loaded in a physics fixture, at the frame rate of a real run, with the
// generator seeded as a run's game manager would.
class SparringScene : public PhysicsFixture {
 public:
  SparringScene() {
    Services::Set<IHaptics>(std::make_unique<RecordingHaptics>());
    RegisterCatSparring();
    SetFrameDelta(1.0 / 60.0);
  }
  void Load() {
    Random::InitState(7);
    runtime().LoadSceneNow(kCatSparringScene);
    for (Cat* c : FindObjectsOfType<Cat>())
      (c->isPlayer ? player : enemy) = c;
    ASSERT_TRUE(player && enemy);
  }
  void Tap() { runtime().nextInput().pointerDown = true; }
  void StepUntilPlayerNormal() {
    for (int i = 0; i < 120 && player->currentState != CatState::Normal; ++i)
      Step();
    ASSERT_EQ(player->currentState, CatState::Normal);
  }

  Cat* player = nullptr;
  Cat* enemy = nullptr;
};

class CatSparringTest : public ::testing::Test, public SparringScene {};

TEST_F(CatSparringTest, OneTapCostsTheOpponentEnergyWithinAThirdOfASecond) {
  // The opponent holds still, so only the player's strike can cost it anything.
  ASSERT_FALSE(Settings::SetFromText("EnemyCat.minAttackRand", "1000000000"));
  ASSERT_FALSE(Settings::SetFromText("EnemyCat.maxAttackRand", "1000000001"));
  Load();
  Simulate(0.5f);
  StepUntilPlayerNormal();
  const float before = enemy->energy;
  const float playerBefore = player->energy;
  Simulate(1);
  ASSERT_EQ(enemy->energy, before) << "the cats rest apart";
  ASSERT_EQ(player->energy, playerBefore);

  // A press counts only in a frame with a physics step: the tap is the press that starts
  // the strike.
  for (int i = 0; i < 3 && player->currentState != CatState::Attack; ++i) {
    Tap();
    Step();
  }
  ASSERT_EQ(player->currentState, CatState::Attack);
  const double start = Time::time();
  while (Time::time() - start < 0.3 && enemy->energy >= before)
    Step();
  EXPECT_LE(enemy->energy, before - 1);
  EXPECT_EQ(player->energy, playerBefore) << "the paw strikes, it is not hurt";
}

std::uint64_t FightHash(int frames) {
  SparringScene run;
  run.Load();
  for (int i = 0; i < frames; ++i) {
    if (i % 20 == 0) run.Tap();
    run.Step();
  }
  return run.physics().PoseHash();
}

TEST(CatSparringDeterminism, SameTapsGiveTheSameFightInFreshWorlds) {
  const std::uint64_t first = FightHash(400);
  EXPECT_EQ(first, FightHash(400));
  EXPECT_NE(first, FightHash(401)) << "the hash does follow the bodies";
}

}  // namespace
}  // namespace paw
