// The continue countdown through the frames of a stage's screens: the seconds shown and the
// ring that fills over each, the run-out answer, the restart on every selection of the
// continue screen, and the drag hint of the first two continue screens of the process.
#include "screens/save_me_ui.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/screens/screen_scene.h"

namespace paw {
namespace {

class SaveMeUITest : public ::testing::Test {
 protected:
  /// Loads the stage's screens (frames of 0.25 s) and selects the continue screen, whose
  /// countdown starts in the next frame.
  UIManager& LoadAndShowContinue() {
    UIManager& ui = scene.Load();
    ui.SelectUI(ui.saveMeUI.get());
    return ui;
  }
  SaveMeUI& countdown() { return *scene.Object("Countdown").GetComponent<SaveMeUI>(); }
  float fill() { return scene.Object("TimerImage").GetComponent<Image>()->fillAmount; }

  ScreenScene scene;
};

TEST_F(SaveMeUITest, AThreeSecondCountdownReads321ThenHolds1ForASecondPastZeroThen0) {
  LoadAndShowContinue();
  struct Frame {
    int frame;  // since the continue screen was selected
    const char* text;
    float fill;
    bool timeOver;
    bool dragHint;
  };
  const std::vector<Frame> frames = {
      {1, "3", 0.25f, false, true}, {4, "3", 1, false, true},   // 2 s left
      {5, "2", 0.25f, false, true}, {8, "2", 1, false, true},   // 1 s left
      {9, "1", 0.25f, false, true}, {12, "1", 1, false, true},  // 0 s left
      {13, "1", 1, true, true},                                 // run out, still 1
      {15, "1", 1, true, true},     {16, "0", 1, true, false},  // -1 s
      {20, "-1", 1, true, false},
  };
  int ran = 0;
  for (const Frame& f : frames) {
    scene.fixture.Step(f.frame - ran);
    if (ran == 0) {
      // From the third continue screen of the process on the start hides the hint; shown
      // again, it shows what the countdown itself does with it.
      scene.Object("SaveMeDragFly").SetActive(true);
    }
    ran = f.frame;
    SCOPED_TRACE(testing::Message() << "frame " << f.frame);
    EXPECT_EQ(scene.TextOf("TimerText"), f.text);
    EXPECT_FLOAT_EQ(fill(), f.fill);
    EXPECT_EQ(countdown().IsTimeOver(), f.timeOver);
    EXPECT_EQ(scene.Shown("SaveMeDragFly"), f.dragHint);
  }
}

TEST_F(SaveMeUITest, SelectingTheContinueScreenAgainRestartsTheCountdown) {
  UIManager& ui = LoadAndShowContinue();
  scene.fixture.Step(14);
  ASSERT_TRUE(countdown().IsTimeOver());
  ui.SelectUI(ui.saveMeUI.get());
  EXPECT_FALSE(countdown().IsTimeOver());
  scene.fixture.Step();
  EXPECT_EQ(scene.TextOf("TimerText"), "3");
  EXPECT_FLOAT_EQ(fill(), 0.25f);
}

TEST_F(SaveMeUITest, TheCountdownStandsStillWhileTheGameIsPausedOrItsScreenHidden) {
  UIManager& ui = LoadAndShowContinue();
  scene.fixture.Step(5);  // 1.75 s left
  Time::SetTimeScale(0);
  scene.fixture.Step(8);
  EXPECT_EQ(scene.TextOf("TimerText"), "2");
  EXPECT_FLOAT_EQ(fill(), 0.25f);

  Time::SetTimeScale(1);
  ui.SelectUI(ui.coinUI.get());
  scene.fixture.Step(8);
  // Shown again without a restart: it goes on from 1.75 s left.
  scene.Object("SaveMeUI").SetActive(true);
  scene.fixture.Step();
  EXPECT_EQ(scene.TextOf("TimerText"), "2");
  EXPECT_FLOAT_EQ(fill(), 0.5f);
}

TEST_F(SaveMeUITest, TheDragHintShowsInTheFirstTwoContinueScreensOfTheProcess) {
  // The counter lives for the process, so other tests may have started countdowns before.
  const int before = SaveMeUI::StartCount();
  for (int load = 1; load <= 3; ++load) {
    LoadAndShowContinue();
    scene.fixture.Step();
    const int starts = SaveMeUI::StartCount();
    ASSERT_EQ(starts, before + load);
    EXPECT_EQ(scene.Shown("SaveMeDragFly"), starts <= 2) << "start " << starts;
  }
}

}  // namespace
}  // namespace paw
