// The fight HUD's hints through the frames of a stage's screens: shown in the first two
// HUDs of the process and hidden from the third, the release-finger hint gone after 3 s, and
// the direction images fading over 5 s of scaled time.
#include "screens/in_game_ui.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/screens/screen_scene.h"

namespace paw {
namespace {

class InGameUITest : public ::testing::Test {
 protected:
  InGameUITest() { scene.fixture.SetFrameDelta(0.125); }
  /// Loads the stage's screens and shows the HUD, which starts (and runs its first 0.125 s)
  /// in the next frame.
  UIManager& LoadAndShowHud() {
    UIManager& ui = scene.Load();
    ui.SelectUI(ui.inGameUI.get());
    scene.fixture.Step();
    return ui;
  }
  ScreenScene scene;
};

TEST_F(InGameUITest, TheHintsShowInTheFirstTwoHudsOfTheProcessAndTheReleaseFingerGoesAfter3s) {
  // The counter lives for the process, so other tests may have started HUDs before.
  const int before = InGameUI::StartCount();
  for (int load = 1; load <= 3; ++load) {
    LoadAndShowHud();
    const int starts = InGameUI::StartCount();
    ASSERT_EQ(starts, before + load);
    const bool hinted = starts <= 2;
    SCOPED_TRACE(testing::Message() << "HUD start " << starts);
    EXPECT_EQ(scene.Shown("ReleaseFinger"), hinted);
    EXPECT_EQ(scene.Shown("HudDragFly"), hinted);
    scene.fixture.Step(23);  // 3 s of play: not more than 3 s yet
    EXPECT_EQ(scene.Shown("ReleaseFinger"), hinted);
    scene.fixture.Step();
    EXPECT_FALSE(scene.Shown("ReleaseFinger"));
    EXPECT_EQ(scene.Shown("HudDragFly"), hinted) << "the drag hint has no timer";
  }
}

TEST_F(InGameUITest, TheDirectionImagesFadeOverFiveSecondsOfScaledTime) {
  LoadAndShowHud();  // 0.125 s of play
  Image& left = *scene.Object("Left").GetComponent<Image>();
  Image& right = *scene.Object("Right").GetComponent<Image>();
  struct Stretch {
    const char* what;
    int frames;
    float timeScale;
    float alpha;
  };
  const std::vector<Stretch> stretches = {
      {"2.5 s of play", 19, 1, 0.5f},
      {"paused", 16, 0, 0.5f},
      {"5 s of play", 20, 1, 0},
      {"past the end", 4, 1, -0.1f},
  };
  for (const Stretch& s : stretches) {
    Time::SetTimeScale(s.timeScale);
    scene.fixture.Step(s.frames);
    EXPECT_NEAR(left.color.a, s.alpha, 1e-6) << s.what;
    // Both take the left image's colour with the new alpha.
    EXPECT_EQ(left.color, (Color{1, 0.5f, 0.25f, left.color.a})) << s.what;
    EXPECT_EQ(right.color, left.color) << s.what;
  }
}

TEST_F(InGameUITest, TheFadeGoesOnWhereItStoppedWhenTheHudComesBack) {
  UIManager& ui = LoadAndShowHud();
  scene.fixture.Step(19);  // 2.5 s
  ui.SelectUI(ui.pauseUI.get());
  scene.fixture.Step(8);
  ui.SelectUI(ui.inGameUI.get());
  scene.fixture.Step();
  EXPECT_NEAR(scene.Object("Left").GetComponent<Image>()->color.a, 1 - 2.625f / 5, 1e-6);
}

}  // namespace
}  // namespace paw
