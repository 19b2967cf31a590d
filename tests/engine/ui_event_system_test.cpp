// Presses: hit-testing against the topmost interactable control, the selection held while
// the pointer is down (and through the frame of its release), clicks on release over the
// control, slider drags, and clicks by object name.
#include <gtest/gtest.h>

#include "engine/ui_system.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/ui.h"
#include "tests/support/scene_fixture.h"

namespace paw {
namespace {

/// Records, in its Update, what the game would see this frame.
class TapReader : public Behaviour<TapReader> {
 public:
  int taps = 0;  // pointer went down while no control held the selection
  int clicks = 0;
  void Update() override {
    if (Input::GetMouseButtonDown(0) && !EventSystem::currentSelectedGameObject()) ++taps;
  }
  void OnClick() { ++clicks; }
};

class UiEvents : public ::testing::Test {
 protected:
  UiEvents() {
    Screen::SetSize(540, 960);
    scene.LoadScene("UiEvents", [this] {
      reader = &scene.Spawn<TapReader>("Reader");
      auto& canvas = scene.Spawn<Canvas>("Canvas");
      play = &Add<Button>(canvas, "PlayButton", {270, 480}, {200, 80});
      play->onClick.Bind(*reader, &TapReader::OnClick);
      // A bar that only shows a value lies over the button's top half; presses go through.
      bar = &Add<Slider>(canvas, "EnergyBar", {270, 500}, {300, 40});
      bar->interactable = false;
      slider = &Add<Slider>(canvas, "TestSlider", {270, 200}, {400, 40});
      slider->maxValue = 40;
      // Another canvas drawn later lies on top of the first.
      auto& top = scene.Spawn<Canvas>("Overlay");
      top.sortingOrder = 1;
      cover = &Add<Button>(top, "Cover", {100, 900}, {100, 100});
    });
  }
  ~UiEvents() override { Screen::SetSize(540, 960); }

  template <class T>
  T& Add(Canvas& canvas, const char* name, Vec2 centre, Vec2 size) {
    auto& go = GameObject::Create(name, &canvas.transform());
    go.AddComponent<RectTransform>().Place({0, 0}, centre, size).pivot = {0.5f, 0.5f};
    return go.AddComponent<T>();
  }
  void Pointer(bool down, bool held, bool up, Vec3 at) {
    InputFrame& in = scene.runtime().nextInput();
    in.pointerDown = down;
    in.pointerHeld = held;
    in.pointerUp = up;
    in.pointerPosition = at;
    scene.Step();
  }

  SceneFixture scene;
  TapReader* reader = nullptr;
  Button* play = nullptr;
  Button* cover = nullptr;
  Slider* bar = nullptr;
  Slider* slider = nullptr;
};

TEST_F(UiEvents, HitTestingFindsTheTopmostInteractableControl) {
  struct Case {
    Vec3 at;
    Selectable* expected;
  };
  const Case cases[] = {
      {{270, 480, 0}, play},    {{270, 505, 0}, play},   // under the bar
      {{271, 200, 0}, slider},  {{100, 900, 0}, cover},  // the overlay canvas
      {{20, 20, 0}, nullptr},   {{171, 480, 0}, play},   // just inside the edge
      {{169, 480, 0}, nullptr},
  };
  for (const Case& c : cases)
    EXPECT_EQ(EventSystem::ControlAt(c.at), c.expected) << c.at.x << "," << c.at.y;
  play->interactable = false;
  EXPECT_EQ(EventSystem::ControlAt({270, 480, 0}), nullptr);
  play->interactable = true;
  play->gameObject().SetActive(false);
  EXPECT_EQ(EventSystem::ControlAt({270, 480, 0}), nullptr);
  play->gameObject().SetActive(true);
  cover->transform().parent()->gameObject().GetComponent<Canvas>()->enabled = false;
  EXPECT_EQ(EventSystem::ControlAt({100, 900, 0}), nullptr);
}

// The empty spot a tap on the scene may use: the first of its spots (the centre first) with
// no control that takes presses over it.
TEST_F(UiEvents, TheEmptySpotIsTheFirstSpotNoControlCovers) {
  struct Case {
    const char* what;
    void (*change)(Selectable& play);
    Vec3 expected;
  };
  const Case cases[] = {
      {"the play button over the centre", [](Selectable&) {}, {270, 384, 0}},
      {"the play button greyed out", [](Selectable& p) { p.interactable = false; }, {270, 480, 0}},
      {"the play button hidden",
       [](Selectable& p) { p.gameObject().SetActive(false); },
       {270, 480, 0}},
  };
  for (const Case& c : cases) {
    play->interactable = true;
    play->gameObject().SetActive(true);
    c.change(*play);
    const Vec3 spot = EventSystem::EmptySpot();
    EXPECT_EQ(spot.x, c.expected.x) << c.what;
    EXPECT_EQ(spot.y, c.expected.y) << c.what;
    EXPECT_EQ(EventSystem::ControlAt(spot), nullptr) << c.what;
  }
}

TEST_F(UiEvents, APressOnAControlHoldsTheSelectionAndIsNoTap) {
  const Vec3 on{270, 480, 0};
  Pointer(true, true, false, on);
  EXPECT_EQ(EventSystem::currentSelectedGameObject(), &play->gameObject());
  EXPECT_TRUE(play->pressed());
  EXPECT_EQ(reader->taps, 0);
  Pointer(false, true, false, on);
  EXPECT_EQ(reader->clicks, 0);  // a button acts on release
  Pointer(false, false, true, on);
  EXPECT_EQ(reader->clicks, 1);
  EXPECT_TRUE(play->pressed());  // through the frame of the release
  Pointer(false, false, false, on);
  EXPECT_EQ(EventSystem::currentSelectedGameObject(), nullptr);

  // A quick tap (down and up in one frame) on the button is still no tap for the game.
  Pointer(true, false, true, on);
  EXPECT_EQ(reader->clicks, 2);
  EXPECT_EQ(reader->taps, 0);

  // Empty space is a tap.
  Pointer(true, true, false, {20, 20, 0});
  EXPECT_EQ(EventSystem::currentSelectedGameObject(), nullptr);
  EXPECT_EQ(reader->taps, 1);
  Pointer(false, false, true, {20, 20, 0});

  // Dragged off before the release: no click.
  Pointer(true, true, false, on);
  Pointer(false, false, true, {20, 20, 0});
  EXPECT_EQ(reader->clicks, 2);

  // Let go while the window was away (held ends, no release arrives): no longer pressed.
  Pointer(true, true, false, on);
  Pointer(false, false, false, on);
  EXPECT_FALSE(play->pressed());
  EXPECT_EQ(EventSystem::currentSelectedGameObject(), nullptr);
  EXPECT_EQ(reader->clicks, 2);
}

TEST_F(UiEvents, APressOnAnyButtonIsTheInterfacesEvenGreyedOut) {
  // What the scene sees, with no check of the selection of its own.
  struct Case {
    const char* name;
    Vec3 at;
    bool greyed;
    bool sceneSees;
  };
  const Case cases[] = {
      {"button", {270, 460, 0}, false, false},
      {"greyedButton", {270, 460, 0}, true, false},
      {"greyedButtonUnderABar", {270, 505, 0}, true, false},
      {"barOverEmptySpace", {400, 505, 0}, false, true},
      {"overlayCover", {100, 900, 0}, false, false},
      {"emptySpace", {20, 20, 0}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    play->interactable = !c.greyed;
    Pointer(true, true, false, c.at);
    EXPECT_EQ(Input::GetMouseButtonDown(0), c.sceneSees);
    Pointer(false, false, false, c.at);  // let go away from the window: no click
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
  }
  EXPECT_EQ(reader->clicks, 0);
}

TEST_F(UiEvents, DraggingASliderSetsItsValueAlongItsLength) {
  Pointer(true, true, false, {170, 200, 0});  // a quarter along
  EXPECT_FLOAT_EQ(slider->value(), 10);
  Pointer(false, true, false, {370, 205, 0});
  EXPECT_FLOAT_EQ(slider->value(), 30);
  Pointer(false, true, false, {900, 600, 0});  // off its end
  EXPECT_FLOAT_EQ(slider->value(), 40);
  Pointer(false, false, true, {900, 600, 0});
  Pointer(false, false, false, {70, 200, 0});
  EXPECT_FLOAT_EQ(slider->value(), 40);  // no longer held
}

TEST_F(UiEvents, ClickByNamePressesTheControlOfThatObject) {
  EXPECT_TRUE(EventSystem::Click("PlayButton"));
  EXPECT_EQ(reader->clicks, 1);
  EXPECT_EQ(EventSystem::currentSelectedGameObject(), &play->gameObject());
  EXPECT_FALSE(EventSystem::Click("Nothing"));
  EXPECT_FALSE(EventSystem::Click("EnergyBar"));  // not interactable
  play->gameObject().SetActive(false);
  EXPECT_FALSE(EventSystem::Click("PlayButton"));
  play->gameObject().SetActive(true);

  // Queued from a script: runs at the beginning of the next frame, before any update.
  UiSystem::Instance().QueueClick("PlayButton");
  UiSystem::Instance().QueueClick("Missing");
  EXPECT_EQ(reader->clicks, 1);
  scene.runtime().nextInput().pointerDown = true;  // the same frame's tap is taken by it
  scene.Step();
  EXPECT_EQ(reader->clicks, 2);
  EXPECT_EQ(reader->taps, 0);
  ASSERT_EQ(scene.errors().size(), 1u);
  EXPECT_NE(scene.errors()[0].find("Missing"), std::string::npos);
}

// A canvas under another is collected in its own turn only, and an object's widgets take its
// rectangle wherever it stands among its components.
TEST_F(UiEvents, ANestedCanvasIsCollectedOnceAndWidgetsTakeTheirObjectsRectangle) {
  Canvas& first = *GameObject::Find("Canvas")->GetComponent<Canvas>();
  GameObject& nested = GameObject::Create("Nested", &first.transform());
  auto& inner = nested.AddComponent<Button>();      // before its canvas and its rectangle
  nested.AddComponent<Canvas>().sortingOrder = -1;  // under the others: the whole screen
  GameObject& late = GameObject::Create("Late", &first.transform());
  auto& lateButton = late.AddComponent<Button>();
  late.AddComponent<RectTransform>().Place({0, 0}, {450, 700}, {60, 60}).pivot = {0.5f, 0.5f};

  int innerSeen = 0, lateSeen = 0;
  Rect lateRect{};
  for (const UiSystem::Item& item : UiSystem::Instance().Collect()) {
    innerSeen += item.widget == &inner;
    if (item.widget == &lateButton) {
      ++lateSeen;
      lateRect = item.rect;
    }
  }
  EXPECT_EQ(innerSeen, 1) << "in the nested canvas's turn only";
  EXPECT_EQ(lateSeen, 1);
  EXPECT_FLOAT_EQ(lateRect.x, 420);
  EXPECT_FLOAT_EQ(lateRect.y, 670);
  EXPECT_FLOAT_EQ(lateRect.width, 60);
  EXPECT_EQ(EventSystem::ControlAt({450, 700, 0}), &lateButton);
}

TEST(UiSystemHook, ItRunsOnlyWhileACanvasExists) {
  SceneFixture scene;
  scene.LoadScene("NoCanvas", [] { GameObject::Create("Empty"); });
  UiSystem::Instance().QueueClick("Anything");  // nothing to press: reported at once
  EXPECT_EQ(scene.errors().size(), 1u);
  auto& canvas = scene.Spawn<Canvas>("Canvas");
  auto& go = GameObject::Create("Ok", &canvas.transform());
  go.AddComponent<Button>();
  scene.runtime().nextInput().pointerDown = true;
  scene.runtime().nextInput().pointerPosition = {270, 480, 0};
  scene.Step();
  EXPECT_EQ(EventSystem::currentSelectedGameObject(), &go);
  Destroy(canvas.gameObject());
  scene.Step();
  EXPECT_EQ(EventSystem::currentSelectedGameObject(), nullptr);
  scene.runtime().nextInput().pointerDown = true;
  scene.Step();  // no hook left behind
  EXPECT_EQ(EventSystem::currentSelectedGameObject(), nullptr);
}

}  // namespace
}  // namespace paw
