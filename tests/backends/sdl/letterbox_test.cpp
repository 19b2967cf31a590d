// Where the 9:16 picture goes in windows of every shape, as a table: whole, as large as fits,
// centred, bars beside a wide window and above and below a tall one; and a press anywhere on
// it lands on the same point of the canvas as in the window the layout was made for.
#include "backends/sdl/letterbox.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/runtime.h"
#include "engine/ui_system.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "tests/support/scene_fixture.h"

namespace paw {
namespace {

struct Shape {
  const char* name;
  int windowWidth, windowHeight;
  Letterbox expected;
};

class LetterboxShapes : public ::testing::TestWithParam<Shape> {};

TEST_P(LetterboxShapes, ThePictureIsWholeCentredAndAsLargeAsFits) {
  const Shape& s = GetParam();
  const Letterbox box = Letterbox::Fit(s.windowWidth, s.windowHeight);
  EXPECT_EQ(box, s.expected) << box.x << "," << box.y << " " << box.width << "x" << box.height;
  // Whole: inside the window; as large as fits: it touches two opposite edges.
  EXPECT_GE(box.x, 0);
  EXPECT_GE(box.y, 0);
  EXPECT_LE(box.x + box.width, std::max(s.windowWidth, 1));
  EXPECT_LE(box.y + box.height, std::max(s.windowHeight, 1));
  EXPECT_TRUE(box.width == std::max(s.windowWidth, 1) || box.height == std::max(s.windowHeight, 1));
  // 9:16 to the pixel.
  EXPECT_NEAR(static_cast<double>(box.width) / box.height, 9.0 / 16.0,
              1.0 / std::min(box.width, box.height) + 1e-9);
}

TEST_P(LetterboxShapes, EveryPointOfTheCanvasIsPressedWhereItIsDrawn) {
  const Shape& s = GetParam();
  const Letterbox box = Letterbox::Fit(s.windowWidth, s.windowHeight);
  SceneFixture scene;
  Screen::SetSize(box.width, box.height);
  auto& canvas = scene.Spawn<Canvas>("Canvas");  // laid out for 540 x 960
  // A small button at each of a few places of the 540 x 960 layout.
  for (Vec2 at : {Vec2{30, 30}, Vec2{270, 480}, Vec2{510, 930}, Vec2{100, 800}}) {
    GameObject& go = GameObject::Create("Button", &canvas.transform());
    go.AddComponent<RectTransform>().Place({0, 0}, at, {40, 40});
    go.AddComponent<Button>();
    // Where it is drawn in the window, and back: the same button.
    const Vec2 centre = go.GetComponent<Button>()->screenRect().center();
    const Vec3 window = box.ToWindow({centre.x, centre.y, 0});
    EXPECT_EQ(EventSystem::ControlAt(box.ToPicture(window)), go.GetComponent<Button>())
        << s.name << " at " << at.x << "," << at.y;
    Destroy(go);
    scene.Step();
  }
  // A press on a bar is off the picture: it presses nothing.
  if (box.x > 0) {
    const Vec3 bar = box.ToPicture({static_cast<float>(box.x) / 2, 10, 0});
    EXPECT_LT(bar.x, 0);
  }
  if (box.y > 0) {
    const Vec3 bar = box.ToPicture({10, static_cast<float>(box.y) / 2, 0});
    EXPECT_LT(bar.y, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, LetterboxShapes,
                         ::testing::Values(Shape{"Portrait", 540, 960, {0, 0, 540, 960}},
                                           Shape{"PortraitLarger", 1080, 1920, {0, 0, 1080, 1920}},
                                           Shape{"Landscape", 1280, 720, {437, 0, 405, 720}},
                                           Shape{"WideOddHeight", 1000, 601, {331, 0, 338, 601}},
                                           Shape{"Square", 960, 960, {210, 0, 540, 960}},
                                           Shape{"Tall", 500, 1100, {0, 105, 500, 889}},
                                           Shape{"VeryWide", 3000, 300, {1415, 0, 169, 300}},
                                           Shape{"OnePixel", 1, 1, {0, 0, 1, 1}},
                                           Shape{"NoSizeYet", 0, 0, {0, 0, 1, 1}}),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace paw
