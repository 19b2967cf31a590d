// The screens' kit: widgets land where the 540 × 960 layout puts them at any window size,
// inside the panel they are built in, carry the game's look, and bars let taps through to
// the game while buttons and sliders take them.
#include "scenes/ui_builder.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/ui.h"
#include "tests/support/scene_fixture.h"

namespace paw {
namespace {

// Each test builds widgets through a UiBuilder on a canvas or a panel, then reads back their
// screen rectangles, their look or what a tap at a point would reach. The window size is global
// state, so the fixture sets 540 × 960 both before and after a test, and a test that resizes the
// window cannot upset the next one. Tests that ask the EventSystem step the scene first, after all
// their widgets are made.
class UiBuilderTest : public ::testing::Test {
 protected:
  UiBuilderTest() { Screen::SetSize(540, 960); }
  ~UiBuilderTest() override { Screen::SetSize(540, 960); }
  SceneFixture scene_;
};

// Sides are compared one by one with float tolerance, so a failure tells which side is off and,
// through the text, on which widget.
void ExpectRect(const Rect& actual, const Rect& expected, const std::string& what) {
  EXPECT_FLOAT_EQ(actual.x, expected.x) << what;
  EXPECT_FLOAT_EQ(actual.y, expected.y) << what;
  EXPECT_FLOAT_EQ(actual.width, expected.width) << what;
  EXPECT_FLOAT_EQ(actual.height, expected.height) << what;
}

TEST_F(UiBuilderTest, WidgetsLandWhereThePortraitLayoutPutsThemAndScaleWithTheWindow) {
  UiBuilder ui = UiBuilder::NewCanvas("Canvas");
  struct Case {
    Widget* widget;
    Rect atReferenceSize;  // window pixels at 540 × 960, y up from the bottom
  };
  // The anchor names a point of the parent and the same point of the widget, and the offset runs
  // between them with y upwards. For "TopRight" the right edge is 540 - 24 = 516 and the left 516
  // - 210 = 306; the top is 960 - 54 = 906 and the bottom 906 - 26 = 880.
  const Case cases[] = {
      {&ui.AddLabel("TopLeft", "YOU", 22, {UiAnchor::kTopLeft, {24, -22}, {210, 28}}),
       {24, 910, 210, 28}},
      {&ui.AddBar("TopRight", {UiAnchor::kTopRight, {-24, -54}, {210, 26}}, UiLook::kEnemyEnergy),
       {306, 880, 210, 26}},
      {&ui.AddLabel("Top", "LEVEL 7", 34, {UiAnchor::kTop, {0, -96}, {300, 44}}),
       {120, 820, 300, 44}},
      {&ui.AddRing("Centre", {UiAnchor::kCenter, {0, 160}, {120, 120}}, UiLook::kGold, 0.5f),
       {210, 580, 120, 120}},
      {&ui.AddButton("Bottom", "NEXT", {UiAnchor::kBottom, {-110, 110}, {200, 76}}),
       {60, 110, 200, 76}},
  };
  // The window is resized after the widgets are built, so the same widgets must follow it without
  // being made again.
  for (float scale : {1.0f, 2.0f, 0.5f}) {
    Screen::SetSize(static_cast<int>(540 * scale), static_cast<int>(960 * scale));
    for (const Case& c : cases) {
      const Rect& r = c.atReferenceSize;
      ExpectRect(c.widget->screenRect(),
                 {r.x * scale, r.y * scale, r.width * scale, r.height * scale},
                 c.widget->gameObject().name + " at scale " + std::to_string(scale));
    }
  }
}

TEST_F(UiBuilderTest, WidgetsBuiltInAPanelArePlacedInItsRectangle) {
  UiBuilder ui = UiBuilder::NewCanvas("Canvas");
  Image& backdrop = ui.AddBackdrop("Backdrop");
  // The canvas centre is (270, 480), so the panel's centre is (270, 380); taking off half its
  // size, 220 and 140, gives the corner (50, 240).
  Image& panel = ui.AddPanel("Panel", {UiAnchor::kCenter, {0, -100}, {440, 280}});
  ExpectRect(backdrop.screenRect(), {0, 0, 540, 960}, "the backdrop fills the canvas");
  ExpectRect(panel.screenRect(), {50, 240, 440, 280}, "panel");

  // A builder made on the panel's object parents new widgets to it and measures anchors from its
  // rectangle. "Middle" is centred at (270 + 100, 380 - 70) = (370, 310), hence its corner at
  // (280, 278).
  UiBuilder inside(panel.gameObject());
  Text& corner = inside.AddLabel("Corner", "?", 20, {UiAnchor::kTopLeft, {10, -10}, {100, 20}});
  Button& middle = inside.AddButton("Middle", "OK", {UiAnchor::kCenter, {100, -70}, {180, 64}});
  ExpectRect(corner.screenRect(), {60, 490, 100, 20}, "from the panel's top-left corner");
  ExpectRect(middle.screenRect(), {280, 278, 180, 64}, "from the panel's centre");
  EXPECT_EQ(middle.transform().parent(), &panel.transform());
}

TEST_F(UiBuilderTest, TextsButtonsAndPanelsWearTheGamesLook) {
  UiBuilder ui = UiBuilder::NewCanvas("Canvas");
  Text& label = ui.AddLabel("Label", "STAGE 12", 24, {}, TextAnchor::MiddleRight);
  EXPECT_EQ(label.text, "STAGE 12");
  EXPECT_EQ(label.fontSize, 24);
  EXPECT_EQ(label.alignment, TextAnchor::MiddleRight);
  EXPECT_EQ(label.shadowColor, UiLook::kTextShadow) << "every text reads over the scene";

  // With no colour given a button takes the primary one. The empty places do no harm, as this test
  // reads no rectangles.
  Button& primary = ui.AddButton("Main", "Rate", {});
  Button& other = ui.AddButton("Other", "Not now", {}, UiLook::kSecondary, 26);
  EXPECT_EQ(primary.label, "Rate");
  EXPECT_EQ(primary.color, UiLook::kPrimary);
  EXPECT_EQ(other.color, UiLook::kSecondary);
  EXPECT_EQ(other.fontSize, 26);

  Image& panel = ui.AddPanel("Panel", {});
  EXPECT_EQ(panel.shape, Image::Shape::RoundedRectangle);
  EXPECT_EQ(panel.color, UiLook::kPanel);
  Image& ring = ui.AddRing("Ring", {}, UiLook::kGold, 0.65f);
  EXPECT_EQ(ring.shape, Image::Shape::Circle);
  EXPECT_EQ(ring.type, Image::Type::Filled);
  EXPECT_FLOAT_EQ(ring.fillAmount, 0.65f);
}

TEST_F(UiBuilderTest, BarsLetTapsThroughWhileButtonsAndSlidersTakeThem) {
  UiBuilder ui = UiBuilder::NewCanvas("Canvas");
  Slider& bar = ui.AddBar("Energy", {UiAnchor::kTopLeft, {0, 0}, {200, 40}}, UiLook::kPlayerEnergy,
                          Slider::Direction::RightToLeft);
  Slider& slider =
      ui.AddSlider("Stage", {UiAnchor::kBottom, {0, 200}, {380, 40}}, UiLook::kProgress);
  Button& button = ui.AddButton("Play", "PLAY", {UiAnchor::kBottom, {0, 60}, {200, 76}});
  int clicks = 0;
  button.onClick.AddListener([&] { ++clicks; });
  // The step comes after the last widget and before the first query, so the EventSystem is asked
  // about a scene that has run a frame.
  scene_.Step();

  EXPECT_EQ(bar.direction, Slider::Direction::RightToLeft);
  // Each point is the middle of its widget: the bar covers y 920 to 960, the slider 200 to 240 and
  // the button 60 to 136.
  EXPECT_EQ(EventSystem::ControlAt({100, 940, 0}), nullptr) << "a tap on a bar is the game's";
  EXPECT_EQ(EventSystem::ControlAt({270, 220, 0}), &slider);
  EXPECT_EQ(EventSystem::ControlAt({270, 98, 0}), &button);
  // Clicking by name is refused for a bar too, so its false result agrees with the null found at
  // its middle.
  EXPECT_FALSE(EventSystem::Click("Energy"));
  EXPECT_TRUE(EventSystem::Click("Play"));
  // ControlAt only looks up a control, so just the click on "Play" is counted, and its listener
  // has run by the time Click returns.
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiBuilderTest, ACanvasWithAHigherSortingOrderTakesThePressFirst) {
  // The dialog's canvas is made first, so only its order can put it on top.
  UiBuilder dialog = UiBuilder::NewCanvas("Dialog", 100);
  UiBuilder screen = UiBuilder::NewCanvas("Screen");
  // Both buttons share one rectangle, x 170 to 370 and y 440 to 520, so position cannot decide
  // which of them is found at its middle.
  const UiPlace middle{UiAnchor::kCenter, {0, 0}, {200, 80}};
  Button& answer = dialog.AddButton("Answer", "Rate", middle);
  screen.AddButton("Behind", "PLAY", middle);
  scene_.Step();
  EXPECT_EQ(EventSystem::ControlAt({270, 480, 0}), &answer);
}

}  // namespace
}  // namespace paw
