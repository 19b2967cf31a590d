// Pause holders: the player's pause, an ad's and the window's focus loss each hold time still
// on their own; time runs again only once the last of them lets go, in whatever order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.h"
#include "tests/support/scene_fixture.h"

namespace paw {
namespace {

// Plays sequences of pause acts, one frame per act, and compares the time scale read after each
// frame with an expected list. The player's and the ad's holds are set directly on Time, while
// focus changes are posted to the runtime and read after a step. The scale is 0 while at least one
// holder is on and returns to 1 when the last lets go.
enum class Act { Pause, Resume, AdStart, AdClose, FocusLost, FocusBack };

struct PauseCase {
  const char* name;
  std::vector<Act> acts;
  // Needs exactly one entry per act, since the two lists are compared whole.
  std::vector<float> scales;  // the time scale after each act's frame
};

class PauseHolders : public ::testing::TestWithParam<PauseCase> {
 protected:
  void Do(Act act) {
    switch (act) {
      case Act::Pause:
        Time::HoldPause(PauseHolder::Player, true);
        break;
      case Act::Resume:
        Time::HoldPause(PauseHolder::Player, false);
        break;
      case Act::AdStart:
        Time::HoldPause(PauseHolder::Ad, true);
        break;
      case Act::AdClose:
        Time::HoldPause(PauseHolder::Ad, false);
        break;
      case Act::FocusLost:
        scene.runtime().PostFocus(false);
        break;
      case Act::FocusBack:
        scene.runtime().PostFocus(true);
        break;
    }
    // Gives a posted focus change its frame before the caller reads the scale.
    scene.Step();
  }
  SceneFixture scene;
};

TEST_P(PauseHolders, TimeRunsOnlyWhileNobodyHoldsIt) {
  const PauseCase& c = GetParam();
  std::vector<float> scales;
  for (Act act : c.acts) {
    Do(act);
    scales.push_back(Time::timeScale());
  }
  EXPECT_EQ(scales, c.scales);
}

using A = Act;
// In adClosesUnderThePlayersPause, AdClose leaves the scale at 0 because the player still holds,
// and Resume then gives 1; a single shared flag would give 1 too early. The second Resume in
// aSecondReleaseChangesNothing shows that a hold is on or off, not a count that could fall below
// zero.
INSTANTIATE_TEST_SUITE_P(
    Orders, PauseHolders,
    ::testing::Values(
        PauseCase{"pauseThenResume", {A::Pause, A::Resume}, {0, 1}},
        PauseCase{"adClosesUnderThePlayersPause",
                  {A::Pause, A::AdStart, A::AdClose, A::Resume},
                  {0, 0, 0, 1}},
        PauseCase{"playerResumesDuringTheAd",
                  {A::AdStart, A::Pause, A::Resume, A::AdClose},
                  {0, 0, 0, 1}},
        PauseCase{"adClosesWhileTheWindowIsAway",
                  {A::AdStart, A::FocusLost, A::AdClose, A::FocusBack},
                  {0, 0, 0, 1}},
        PauseCase{"focusComesBackDuringTheAd",
                  {A::AdStart, A::FocusLost, A::FocusBack, A::AdClose},
                  {0, 0, 0, 1}},
        PauseCase{"allThreeLetGoInTurn",
                  {A::Pause, A::AdStart, A::FocusLost, A::Resume, A::AdClose, A::FocusBack},
                  {0, 0, 0, 0, 0, 1}},
        PauseCase{"allThreeLetGoTheOtherWay",
                  {A::FocusLost, A::AdStart, A::Pause, A::FocusBack, A::AdClose, A::Resume},
                  {0, 0, 0, 0, 0, 1}},
        PauseCase{"aSecondReleaseChangesNothing",
                  {A::Pause, A::Resume, A::Resume, A::AdClose},
                  {0, 1, 1, 1}},
        PauseCase{"focusLossAlone", {A::FocusLost, A::FocusBack}, {0, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PauseHolder, EachHolderIsAskedOnItsOwn) {
  SceneFixture scene;
  Time::HoldPause(PauseHolder::Ad, true);
  // Read without a step: a hold set directly on Time shows at once.
  EXPECT_TRUE(Time::PauseHeld(PauseHolder::Ad));
  EXPECT_FALSE(Time::PauseHeld(PauseHolder::Player));
  EXPECT_FALSE(Time::PauseHeld(PauseHolder::FocusLoss));
  scene.runtime().PostFocus(false);
  scene.Step();
  EXPECT_TRUE(Time::PauseHeld(PauseHolder::FocusLoss));
}

}  // namespace
}  // namespace paw
