// The built-in player around the fight, on a small stage: it starts the fight with a tap on
// empty space a reaction time after the main screen shows, presses the result's way on with
// the pointer once the buttons appear (next stage after a win, try again after a loss, a
// continue offer declined first), and its reaction times follow its seed.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "app/autoplayer.h"
#include "tests/app/small_stage_scene.h"
#include "tests/support/scene_fixture.h"

namespace paw {
namespace {

class AutoplayerTest : public ::testing::Test, public SceneFixture {
 protected:
  void Load(int level = 1) {
    LoadScene("SmallStage", [this, level] { BuildSmallStage({level}, stage_); });
  }
  bool OnScreen(const Ref<GameObject>& screen) const {
    return stage_.screens->selectedUI.get() == screen.get();
  }

  SmallStage stage_;
};

TEST_F(AutoplayerTest, StartsTheFightWithATapBesideThePlayButtonAReactionTimeLater) {
  Load();
  Autoplayer player(runtime());
  Step();  // the main screen shows
  ASSERT_TRUE(OnScreen(stage_.screens->mainUI));
  const double shownAt = Time::realtimeSinceStartup();
  while (OnScreen(stage_.screens->mainUI)) {
    ASSERT_LT(Time::realtimeSinceStartup(), shownAt + 1) << "the fight starts";
    Step();
  }
  EXPECT_TRUE(OnScreen(stage_.screens->inGameUI));
  EXPECT_EQ(player.taps(), 1);
  EXPECT_EQ(stage_.presses->play, 0) << "the tap was on empty space, not on the button";
  const double took = Time::realtimeSinceStartup() - shownAt;
  EXPECT_GE(took, Autoplayer::kMinReaction);
  EXPECT_LE(took, Autoplayer::kMaxReaction + 2.0 / 60);
}

TEST_F(AutoplayerTest, PressesTheWayOnOnceTheResultButtonsAppear) {
  struct Case {
    const char* name;
    bool cleared;
    bool offerContinue;
    int nextStage, tryAgain, noThanks;
  };
  for (const Case& c : {Case{"Won", true, false, 1, 0, 0}, Case{"Lost", false, false, 0, 1, 0},
                        Case{"LostWithAContinueOffer", false, true, 0, 0, 1}}) {
    SCOPED_TRACE(c.name);
    Load();
    Autoplayer player(runtime());
    Simulate(1);
    (c.cleared ? stage_.manager->isStageClear : stage_.manager->isStageFailed) = true;
    while (!stage_.screens->resultButtonsShown()) {
      ASSERT_LT(Time::frameCount(), 100000);
      Step();
      EXPECT_EQ(player.presses(), 0) << "nothing is pressed before the buttons show";
    }
    // A continue offer shown over the result, as the scene may wire it.
    if (c.offerContinue) stage_.continueOffer->SetActive(true);
    Simulate(1);
    EXPECT_EQ(stage_.presses->nextStage, c.nextStage);
    EXPECT_EQ(stage_.presses->tryAgain, c.tryAgain);
    EXPECT_EQ(stage_.presses->noThanks, c.noThanks);
    EXPECT_EQ(player.presses(), c.nextStage + c.tryAgain + c.noThanks);
  }
}

TEST_F(AutoplayerTest, ItsReactionTimesFollowItsSeed) {
  // The start tap of a fresh stage, for each seed, twice.
  auto startReaction = [this](std::uint32_t seed) {
    Load();
    Autoplayer player(runtime(), seed);
    for (int frame = 0; frame < 120 && player.taps() == 0; ++frame)
      Step();
    Step(2);  // the tap lands and the finger lifts before the next stage is loaded
    EXPECT_TRUE(OnScreen(stage_.screens->inGameUI));
    return player.lastReaction();
  };
  // Taps land on frames: reactions are told apart in whole frames.
  std::set<long> seen;
  for (std::uint32_t seed = 1; seed <= 6; ++seed) {
    const double reaction = startReaction(seed);
    EXPECT_NEAR(startReaction(seed), reaction, 1e-6) << "seed " << seed;
    EXPECT_GE(reaction, Autoplayer::kMinReaction);
    EXPECT_LE(reaction, Autoplayer::kMaxReaction + 1.0 / 60 + 1e-6);
    seen.insert(std::lround(reaction * 60));
  }
  EXPECT_GE(seen.size(), 3u) << "different seeds, different reactions";
}

TEST_F(AutoplayerTest, WithATapRateItTapsToThatRhythmWhateverTheRivalDoes) {
  for (const float rate : {0.5f, 1.0f, 3.0f}) {
    SCOPED_TRACE(rate);
    Load();
    Autoplayer player(runtime(), Autoplayer::kDefaultSeed, rate);
    while (!OnScreen(stage_.screens->inGameUI)) {
      ASSERT_LT(Time::frameCount(), 100000);
      Step();
    }
    const int startTaps = player.taps();
    constexpr float kSeconds = 20;
    Simulate(kSeconds);
    // The beats wander by a quarter of their interval, around their places.
    const float strikes = static_cast<float>(player.taps() - startTaps);
    EXPECT_NEAR(strikes, rate * kSeconds, 0.1f * rate * kSeconds + 1);
    // Every beat is one strike; the last one may still be on its way.
    EXPECT_GE(player.decisions(), player.taps() - startTaps);
    EXPECT_LE(player.decisions(), player.taps() - startTaps + 1);
  }
}

}  // namespace
}  // namespace paw
