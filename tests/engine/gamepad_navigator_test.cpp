// A gamepad on a screen of buttons: the D-pad walks the highlight from button to button the
// way it points, A presses the highlighted one (and taps the game when none is), Start is the
// pause key, and the highlight goes with its screen or when the pointer is used.
#include "engine/gamepad_navigator.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/ui_system.h"
#include "platform/input.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "tests/support/scene_fixture.h"

namespace paw {
namespace {

class GamepadNavigatorTest : public ::testing::Test {
 protected:
  GamepadNavigatorTest() {
    auto& canvas = scene.Spawn<Canvas>("Canvas");
    screen = &GameObject::Create("Menu", &canvas.transform());
    screen->AddComponent<RectTransform>().Stretch();
    // Two rows of two, and one wide button under them, as a menu screen has.
    AddButton("TopLeft", {170, 700});
    AddButton("TopRight", {370, 700});
    AddButton("BottomLeft", {170, 500});
    AddButton("BottomRight", {370, 500});
    AddButton("Wide", {270, 300});
    scene.Step();
  }
  void AddButton(const std::string& name, Vec2 at) {
    GameObject& go = GameObject::Create(name, &screen->transform());
    go.AddComponent<RectTransform>().Place({0, 0}, at, {160, 100});
    go.AddComponent<Button>().onClick.AddListener([this, name] { ++clicks[name]; });
  }
  /// One frame with these pad presses.
  void Press(GamepadFrame pad) {
    navigator.Apply(pad, scene.runtime().nextInput());
    scene.Step();
  }
  std::string Highlighted() {
    Selectable* s = GamepadNavigator::highlighted();
    return s ? s->gameObject().name : "none";
  }

  SceneFixture scene;
  GameObject* screen = nullptr;
  GamepadNavigator navigator;
  std::map<std::string, int> clicks;
};

GamepadFrame Pad(const char* button) {
  GamepadFrame p;
  const std::string b = button;
  p.a = b == "a";
  p.start = b == "start";
  p.up = b == "up";
  p.down = b == "down";
  p.left = b == "left";
  p.right = b == "right";
  return p;
}

TEST_F(GamepadNavigatorTest, TheDPadWalksTheHighlightTheWayItPoints) {
  EXPECT_EQ(Highlighted(), "none");
  struct Step {
    const char* press;
    const char* then;
  };
  const std::vector<Step> walk = {{"down", "TopLeft"},  // the first move lights the top left
                                  {"right", "TopRight"},   {"right", "TopRight"},  // the edge
                                  {"down", "BottomRight"}, {"down", "Wide"},
                                  {"up", "BottomLeft"},    {"left", "BottomLeft"},
                                  {"up", "TopLeft"}};
  for (const Step& step : walk) {
    Press(Pad(step.press));
    EXPECT_EQ(Highlighted(), step.then) << "after " << step.press;
  }
}

TEST_F(GamepadNavigatorTest, APressesTheHighlightedButtonOnceAndNothingElse) {
  Press(Pad("down"));
  Press(Pad("right"));
  Press(Pad("a"));
  scene.Step();
  EXPECT_EQ(clicks["TopRight"], 1);
  EXPECT_EQ(clicks.size(), 1u);
  EXPECT_FALSE(scene.runtime().input().pointerDown) << "a press, not a tap";
}

TEST_F(GamepadNavigatorTest, AWithNothingHighlightedIsATapWhereNoButtonIs) {
  Press(Pad("a"));
  const InputFrame& in = scene.runtime().input();
  EXPECT_TRUE(in.pointerDown);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(EventSystem::ControlAt(in.pointerPosition), nullptr) << "it presses no button";
  EXPECT_TRUE(clicks.empty());
  Press({});
  EXPECT_TRUE(scene.runtime().input().pointerUp) << "and lifts in the next frame";
  EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(GamepadNavigatorTest, StartIsThePauseKeyForOneFrame) {
  Press(Pad("start"));
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
  Press({});
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
  EXPECT_FALSE(Input::GetKey(KeyCode::Space));
}

TEST_F(GamepadNavigatorTest, TheHighlightGoesWithItsScreenAndWhenThePointerIsUsed) {
  Press(Pad("down"));
  ASSERT_EQ(Highlighted(), "TopLeft");
  screen->SetActive(false);
  Press({});
  EXPECT_EQ(Highlighted(), "none");
  Press(Pad("a"));
  EXPECT_TRUE(clicks.empty()) << "A on a screen without buttons taps";

  screen->SetActive(true);
  Press(Pad("down"));
  ASSERT_EQ(Highlighted(), "TopLeft");
  InputFrame& next = scene.runtime().nextInput();
  next.pointerPosition = {20, 20, 0};
  next.pointerDown = next.pointerHeld = true;
  scene.Step();
  EXPECT_EQ(Highlighted(), "none");
}

}  // namespace
}  // namespace paw
