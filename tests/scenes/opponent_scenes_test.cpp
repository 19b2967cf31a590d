// "AnimalSparring" and "BallPractice": each set-up loads from its settings and runs a few
// seconds of fight without an error.
#include <gtest/gtest.h>

#include <string>

#include "fighters/animal.h"
#include "fighters/ball_manager.h"
#include "scenes/animal_prefabs.h"
#include "scenes/animal_sparring_scene.h"
#include "scenes/ball_practice_scene.h"
#include "scenes/ball_prefabs.h"
#include "tests/support/physics_fixture.h"
#include "tests/support/recording_haptics.h"

namespace paw {
namespace {

// The shared fixture installs a recording haptics service, registers both scenes and fixes a frame
// at 1/60 s, so step counts translate into seconds. Each suite writes its parameter as settings
// text before loading the scene, because the set-up is built from the settings during the load.
// The scene is examined as built, then run for 300 frames with no error allowed.
class OpponentScene : public PhysicsFixture {
 public:
  OpponentScene() {
    Services::Set<IHaptics>(std::make_unique<RecordingHaptics>());
    RegisterAnimalSparring();
    RegisterBallPractice();
    SetFrameDelta(1.0 / 60.0);
  }
  // The flag decides, not the order in which cats are found; null means no cat carries it, so both
  // tests assert on the result.
  Cat* PlayerCat() {
    for (Cat* c : FindObjectsOfType<Cat>())
      if (c->isPlayer) return c;
    return nullptr;
  }
};

// OpponentScene is no gtest fixture itself, so each suite can join it to a TestWithParam of its
// own parameter type.
class AnimalSparringScene : public ::testing::TestWithParam<AnimalKind>, public OpponentScene {};

TEST_P(AnimalSparringScene, TheChosenAnimalFacesTheCatLiftedToItsHeightAndRuns) {
  const AnimalKind kind = GetParam();
  ASSERT_FALSE(
      Settings::SetFromText("AnimalSparring.animal", std::to_string(static_cast<int>(kind))));
  ASSERT_FALSE(Settings::SetFromText("AnimalSparring.animalEnergy", "7"));
  runtime().LoadSceneNow(kAnimalSparringScene);
  const std::vector<Animal*> animals = FindObjectsOfType<Animal>();
  ASSERT_EQ(animals.size(), 1u);
  Animal& animal = *animals[0];
  EXPECT_EQ(animal.gameObject().name, AnimalName(kind));
  EXPECT_EQ(animal.energy, 7);
  Cat* cat = PlayerCat();
  ASSERT_NE(cat, nullptr);
  EXPECT_FLOAT_EQ(cat->transform().position().y, animal.playerHeight);
  EXPECT_GT(animal.transform().position().z, cat->transform().position().z) << "in front";
  ASSERT_NE(Camera::current(), nullptr);

  Step(300);
  EXPECT_NE(animal.currentState, AnimalState::Ready) << "five seconds in, it has woken";
  // The streamed message is evaluated only when the check fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(errors().empty()) << errors().front();
}

INSTANTIATE_TEST_SUITE_P(Animals, AnimalSparringScene,
                         ::testing::Values(AnimalKind::Penguin, AnimalKind::Dog, AnimalKind::Bear),
                         [](const ::testing::TestParamInfo<AnimalKind>& info) {
                           // gtest builds the test's name from this, so it must be unique and hold
                           // only letters, digits and underscores.
                           return std::string(AnimalName(info.param));
                         });

class BallPracticeScene : public ::testing::TestWithParam<int>, public OpponentScene {};

TEST_P(BallPracticeScene, TheLevelPicksTheBallAndTheThrowerThrowsFromTheStart) {
  const int level = GetParam();
  ASSERT_FALSE(Settings::SetFromText("BallPractice.level", std::to_string(level)));
  runtime().LoadSceneNow(kBallPracticeScene);
  auto* thrower = FindObjectOfType<BallManager>();
  ASSERT_NE(thrower, nullptr);
  ASSERT_NE(PlayerCat(), nullptr);
  EXPECT_EQ(thrower->playerCat.get(), PlayerCat());
  Step();
  // Levels 2, 5 and 8 are the first three ball stages: one template each, in order.
  const std::string expected(BallName(static_cast<BallKind>((level - 1) / 3)));
  int thrown = 0;
  for (Ball* ball : FindObjectsOfType<Ball>()) {
    // Searching back from position 0 can match only at the start, so this is a prefix test and a
    // thrown copy's name may carry a suffix.
    EXPECT_EQ(ball->gameObject().name.rfind(expected, 0), 0u) << ball->gameObject().name;
    ++thrown;
  }
  EXPECT_EQ(thrown, 1) << "the first ball flies in the first frame; the templates are hidden";

  Step(300);
  EXPECT_TRUE(errors().empty()) << errors().front();
}

// Through (level - 1) / 3 in whole numbers, 2 gives kind 0, 5 gives 1 and 8 gives 2.
INSTANTIATE_TEST_SUITE_P(Levels, BallPracticeScene, ::testing::Values(2, 5, 8));

}  // namespace
}  // namespace paw
