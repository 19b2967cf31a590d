// SkyColor: the background that shows paints every camera (switched on or not) and the sun,
// by the end of the frame it shows in, whatever order the backgrounds were switched in and
// whether it has shown before; a background that is switched off paints nothing, and a
// camera destroyed meanwhile is let go.
#include "effects/sky_color.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/render.h"
#include "tests/support/scene_fixture.h"

namespace paw {
namespace {

constexpr Color kRed{0.9f, 0.1f, 0.1f, 1};
constexpr Color kBlue{0.1f, 0.2f, 0.9f, 1};
constexpr Color kGreen{0.2f, 0.8f, 0.3f, 1};

std::string Text(Color c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

class SkyColorTest : public ::testing::Test, public SceneFixture {
 public:
  SkyColorTest() {
    GameObject& main = GameObject::Create("MainCamera");
    mainCamera = main.AddComponent<Camera>();
    GameObject& ball = GameObject::Create("BallCamera");
    ballCamera = ball.AddComponent<Camera>();
    ball.SetActive(false);
    sun = GameObject::Create("Sun").AddComponent<Light>();
    sceneSky = mainCamera->backgroundColor;
  }

  // A background root with its sky, switched on or off.
  SkyColor& Background(const std::string& name, Color sky, bool active) {
    auto& painter = Spawn<SkyColor>(name);
    painter.color = sky;
    painter.sunColor = sky;
    painter.ambientColor = Color{sky.r * 0.5f, sky.g * 0.5f, sky.b * 0.5f, 1};
    painter.gameObject().SetActive(active);
    return painter;
  }

  void ExpectSky(Color sky) {
    EXPECT_EQ(mainCamera->backgroundColor, sky) << Text(mainCamera->backgroundColor);
    EXPECT_EQ(ballCamera->backgroundColor, sky)
        << Text(ballCamera->backgroundColor) << " on the camera that is switched off";
  }

  Ref<Camera> mainCamera, ballCamera;
  Ref<Light> sun;
  Color sceneSky;  // as the cameras come
};

TEST_F(SkyColorTest, PaintsEveryCameraAndTheSunOnItsFirstFrame) {
  auto& sky = Background("Meadow", kGreen, true);
  Step();
  ExpectSky(kGreen);
  EXPECT_EQ(sun->color, sky.sunColor);
  EXPECT_EQ(sun->ambient, sky.ambientColor);
}

TEST_F(SkyColorTest, ASwitchedOffBackgroundPaintsNothing) {
  Background("Beach", kRed, false);
  const Light defaults;
  Step(3);
  ExpectSky(sceneSky);
  EXPECT_EQ(sun->color, defaults.color);
  EXPECT_EQ(sun->ambient, defaults.ambient);
}

TEST_F(SkyColorTest, WithoutTintLeavesTheLightAsTheSceneSetIt) {
  auto& sky = Background("Meadow", kGreen, true);
  sky.tintLight = false;
  sun->color = kBlue;
  sun->ambient = kRed;
  Step(2);
  ExpectSky(kGreen);
  EXPECT_EQ(sun->color, kBlue);
  EXPECT_EQ(sun->ambient, kRed);
}

// A stage switches backgrounds in any order; the one left on wins by the end of the frame.
struct SwitchCase {
  const char* name;
  bool shownBefore;    // the new background showed once already (it has started)
  bool offBeforeOn;    // the old one is switched off before the new one is switched on
  int framesOfTheOld;  // frames the old background shows before the switch
};

std::ostream& operator<<(std::ostream& out, const SwitchCase& c) {
  return out << c.name;
}

class SkySwitch : public SkyColorTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SkySwitch, TheBackgroundLeftOnWins) {
  const SwitchCase& c = GetParam();
  SkyColor& beach = Background("Beach", kRed, false);
  SkyColor& snow = Background("Snow", kBlue, true);
  if (c.shownBefore) Step();
  snow.gameObject().SetActive(false);
  beach.gameObject().SetActive(true);
  Step(c.framesOfTheOld);
  ExpectSky(kRed);

  if (c.offBeforeOn) {
    beach.gameObject().SetActive(false);
    snow.gameObject().SetActive(true);
  } else {
    snow.gameObject().SetActive(true);
    beach.gameObject().SetActive(false);
  }
  Step();
  ExpectSky(kBlue);
  EXPECT_EQ(sun->color, kBlue);
  Step(5);
  ExpectSky(kBlue);
}

INSTANTIATE_TEST_SUITE_P(SkyColor, SkySwitch,
                         ::testing::Values(SwitchCase{"OffThenOn", false, true, 1},
                                           SwitchCase{"OnThenOff", false, false, 1},
                                           SwitchCase{"BackToOneThatShowedBefore", true, true, 2},
                                           SwitchCase{"BackOnBeforeTheOldGoesOff", true, false, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// A stage's controller wakes with the scene and switches the built backgrounds there.
class ShowOnly : public Behaviour<ShowOnly> {
 public:
  std::vector<Ref<GameObject>> backgrounds;
  int shown = 0;
  void Awake() override {
    for (auto& background : backgrounds)
      background->SetActive(false);
    backgrounds[static_cast<size_t>(shown)]->SetActive(true);
  }
};

TEST(SkyColorScene, TheBackgroundAStageShowsAtWakeUpPaintsTheFirstFrame) {
  for (int shown = 0; shown < 3; ++shown) {
    SceneFixture scene;
    scene.LoadScene("Stage", [shown] {
      GameObject::Create("MainCamera").AddComponent<Camera>();
      auto& stage = GameObject::Create("Stage").AddComponent<ShowOnly>();
      stage.shown = shown;
      for (Color sky : {kRed, kGreen, kBlue}) {
        GameObject& background = GameObject::Create("Background");
        background.AddComponent<SkyColor>().color = sky;
        stage.backgrounds.emplace_back(background);
      }
    });
    scene.Step();
    const Color expected[] = {kRed, kGreen, kBlue};
    EXPECT_EQ(Camera::current()->backgroundColor, expected[shown]) << "background " << shown;
  }
}

TEST_F(SkyColorTest, ACameraDestroyedWhileItShowsIsLetGo) {
  Background("Meadow", kGreen, true);
  Step();
  Destroy(ballCamera->gameObject());
  Step(2);
  EXPECT_FALSE(ballCamera);
  EXPECT_EQ(mainCamera->backgroundColor, kGreen);
}

}  // namespace
}  // namespace paw
