// The built-in player against the two opponents, frame by frame: it never decides on a
// strike while an animal attacks, each tap lands a reaction time after its decision, and
// against balls it swings once per ball.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "app/autoplayer.h"
#include "fighters/animal.h"
#include "fighters/ball_manager.h"
#include "scenes/animal_sparring_scene.h"
#include "scenes/ball_practice_scene.h"
#include "tests/support/physics_fixture.h"
#include "tests/support/recording_haptics.h"

namespace paw {
namespace {

class OpponentAutoplay : public ::testing::Test, public PhysicsFixture {
 protected:
  OpponentAutoplay() {
    Services::Set<IHaptics>(std::make_unique<RecordingHaptics>());
    RegisterAnimalSparring();
    RegisterBallPractice();
    SetFrameDelta(1.0 / 60.0);
  }
};

TEST_F(OpponentAutoplay, StrikesAnAnimalOnlyWhileItStandsIdle) {
  // Frequent attacks, so there are many to keep out of.
  runtime().LoadSceneNow(kAnimalSparringScene);
  Animal* animal = FindObjectOfType<Animal>();
  ASSERT_NE(animal, nullptr);
  animal->randomMinRange = animal->randomMaxRange = 20;
  // Neither side runs out: the fight goes on for the whole test.
  animal->energy = 1e6f;
  for (Cat* cat : FindObjectsOfType<Cat>())
    cat->energy = 1e6f;
  Autoplayer player(runtime());
  int idleTaps = 0, attacks = 0, landed = 0;
  AnimalState last = animal->currentState;
  for (int frame = 0; frame < 900 && animal->currentState != AnimalState::Dead; ++frame) {
    const int before = player.decisions(), tapsBefore = player.taps();
    Step();  // the strike is decided at the end of this frame, from what the frame left
    const bool idleAfter = animal->currentState == AnimalState::Normal && !animal->isAttackTime;
    if (player.decisions() > before) {
      EXPECT_TRUE(idleAfter) << "decided on a strike in state "
                             << Animal::StateName(animal->currentState);
      ++idleTaps;
    }
    if (player.taps() > tapsBefore) {
      // Each tap lands a reaction time after its decision, within one frame.
      EXPECT_GE(player.lastReaction(), Autoplayer::kMinReaction - 1e-4);
      EXPECT_LE(player.lastReaction(), Autoplayer::kMaxReaction + 1.0 / 60 + 1e-4);
      ++landed;
    }
    attacks += last != AnimalState::Attack && animal->currentState == AnimalState::Attack;
    last = animal->currentState;
  }
  EXPECT_GT(attacks, 2);
  EXPECT_GT(idleTaps, 5);
  EXPECT_GE(landed, idleTaps - 1) << "every decision but the last one pending becomes a tap";
}

TEST_F(OpponentAutoplay, SwingsOnceAtEachIncomingBall) {
  ASSERT_FALSE(Settings::SetFromText("BallPractice.level", "8"));  // slow bowling balls
  runtime().LoadSceneNow(kBallPracticeScene);
  Autoplayer player(runtime());
  auto* thrower = FindObjectOfType<BallManager>();
  ASSERT_NE(thrower, nullptr);
  thrower->minSpawnTime = thrower->maxSpawnTime = 3;
  thrower->energy = 1000;
  // By id: a ball made after another one is gone may take its place in memory.
  std::vector<std::uint64_t> seen;
  auto watch = [&] {
    for (const Ball* b : FindObjectsOfType<Ball>()) {
      const std::uint64_t id = b->gameObject().instanceId();
      if (b->ballManager && std::find(seen.begin(), seen.end(), id) == seen.end())
        seen.push_back(id);
    }
  };
  while (seen.size() < 4) {
    Step();
    watch();
  }
  // No more throws; the slowest ball needs a little over 5 s to arrive.
  thrower->energy = 0;
  for (int frame = 0; frame < 8 * 60; ++frame) {
    Step();
    watch();
  }
  EXPECT_TRUE(FindObjectsOfType<Ball>().empty()) << "every ball reached the cat and was settled";
  EXPECT_EQ(player.taps(), static_cast<int>(seen.size())) << "one swing per ball";
}

}  // namespace
}  // namespace paw
