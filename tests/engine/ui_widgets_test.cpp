// Widget rules and layout, headless: fill amounts and slider values kept in range, bound
// operations with their arguments, anchoring that scales with the window, and the visible
// part of filled images.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/ui_shapes.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "tests/support/scene_fixture.h"

namespace paw {
namespace {

/// A component with the kinds of operations controls are bound to.
class Target : public Behaviour<Target> {
 public:
  // Each method appends its own name and argument here, so one vector shows which bindings ran, in
  // what order and with what value. It is copied along with the component when a panel is cloned.
  std::vector<std::string> calls;
  void Plain() { calls.push_back("Plain"); }
  void WithInt(int n) { calls.push_back("WithInt " + std::to_string(n)); }
  void WithObject(GameObject* go) { calls.push_back("WithObject " + (go ? go->name : "null")); }
  // The cast drops the fraction, so 42.0f is recorded as "WithValue 42"; whole values keep the
  // expected strings simple.
  void WithValue(float v) { calls.push_back("WithValue " + std::to_string(static_cast<int>(v))); }
};

class UiWidgets : public ::testing::Test {
 protected:
  UiWidgets() {
    // The window size is static state, not part of the scene. It is set before the canvas exists,
    // and at 540 x 960 the canvas scale is 1.
    Screen::SetSize(540, 960);
    canvas = &scene.Spawn<Canvas>("Canvas");
  }
  // Restores the size for the next test, since the layout test leaves the window at 1080 x 960.
  ~UiWidgets() override { Screen::SetSize(540, 960); }
  template <class T>
  T& Widget(const char* name, Transform* parent = nullptr) {
    // Without a parent the widget goes straight under the canvas, because a widget with no canvas
    // above it gets no layout.
    return GameObject::Create(name, parent ? parent : &canvas->transform()).AddComponent<T>();
  }
  SceneFixture scene;
  Canvas* canvas = nullptr;
};

TEST_F(UiWidgets, FillAmountIsClampedToTheUnitRange) {
  auto& image = Widget<Image>("Timer");
  // NaN needs its own case: it compares false with both bounds, so a clamp made of plain
  // comparisons could let it through. It has to read as 0.
  const std::pair<float, float> cases[] = {{0.25f, 0.25f}, {-0.5f, 0}, {1.7f, 1},
                                           {0, 0},         {1, 1},     {std::nanf(""), 0}};
  for (auto [set, read] : cases) {
    image.fillAmount = set;
    EXPECT_EQ(static_cast<float>(image.fillAmount), read) << "set " << set;
  }
}

TEST_F(UiWidgets, SliderValueStaysInItsRangeAndReportsChanges) {
  auto& slider = Widget<Slider>("Level");
  std::vector<float> seen;
  // Listening starts before the range is set, so the list checked below also shows that moving the
  // minimum from 0 to 1 reports nothing.
  slider.onValueChanged.AddListener([&](float v) { seen.push_back(v); });
  slider.minValue = 1;
  slider.maxValue = 30;
  EXPECT_EQ(slider.value(), 1);  // the old 0 is read within the new range
  struct Case {
    float set, read;
    bool whole;
  };
  // Each case ends on a value different from the one before, so five sets must give five calls.
  // The switch to whole numbers comes while the value is 1, which rounding leaves alone.
  const Case cases[] = {
      {12.7f, 12.7f, false}, {99, 30, false}, {-4, 1, false}, {12.7f, 13, true}, {12.4f, 12, true}};
  for (const Case& c : cases) {
    slider.wholeNumbers = c.whole;
    slider.SetValue(c.set);
    EXPECT_FLOAT_EQ(slider.value(), c.read) << "set " << c.set;
  }
  // Listeners get the value after clamping and rounding, not the one passed in: 99 arrives as 30,
  // -4 as 1 and 12.4 as 12.
  EXPECT_EQ(seen, (std::vector<float>{12.7f, 30, 1, 13, 12}));
  slider.SetValue(12);  // no change, no call
  slider.SetValueWithoutNotify(20);
  EXPECT_EQ(seen.size(), 5u);
  // The value's place within the range: (20 - 1) / (30 - 1).
  EXPECT_FLOAT_EQ(slider.normalizedValue(), 19.0f / 29.0f);
  // The silent set left the value at 20; a lower maximum must pull what is read down to 10 without
  // another SetValue.
  slider.maxValue = 10;
  EXPECT_EQ(slider.value(), 10);
}

TEST_F(UiWidgets, BoundOperationsGetTheirArgumentAndAClonesBindingsPointAtTheClone) {
  auto& panel = GameObject::Create("Panel", &canvas->transform());
  auto& target = panel.AddComponent<Target>();
  // Created outside the panel, so it is not copied with it.
  auto& screen = GameObject::Create("CoinScreen");
  auto& button = Widget<Button>("Buy", &panel.transform());
  button.onClick.Bind(target, &Target::Plain);
  button.onClick.Bind(target, &Target::WithInt, 50);
  button.onClick.Bind(target, &Target::WithObject, &screen);
  auto& slider = Widget<Slider>("Test", &panel.transform());
  slider.maxValue = 100;
  // BindValue hands on the slider's current value, while Bind calls with the argument fixed at
  // binding time, or with none.
  slider.onValueChanged.BindValue(target, &Target::WithValue);
  slider.onValueChanged.Bind(target, &Target::Plain);

  button.onClick.Invoke();
  slider.SetValue(42);
  EXPECT_EQ(target.calls, (std::vector<std::string>{"Plain", "WithInt 50", "WithObject CoinScreen",
                                                    "WithValue 42", "Plain"}));

  // Cloned only after both controls have fired, so the copied component starts with five recorded
  // calls.
  GameObject& copy = Instantiate(panel, &canvas->transform());
  auto& copyTarget = *copy.GetComponent<Target>();
  // Child 0 is the button, as it was put under the panel before the slider.
  copy.transform().GetChild(0)->gameObject().GetComponent<Button>()->onClick.Invoke();
  EXPECT_EQ(copyTarget.calls.size(), 8u);  // the five copied with it, then its own three
  // Had the clone's bindings kept the old target, the three new calls would be here and this would
  // be eight.
  EXPECT_EQ(target.calls.size(), 5u);

  Destroy(copyTarget);
  // The step lets the destruction take effect before the next click. From here on copyTarget
  // refers to a component that is gone and must not be used.
  scene.Step();
  copy.transform().GetChild(0)->gameObject().GetComponent<Button>()->onClick.Invoke();  // no crash
  EXPECT_EQ(target.calls.size(), 5u);
}

TEST_F(UiWidgets, AnchoredRectanglesScaleWithTheWindow) {
  auto& panel = GameObject::Create("Panel", &canvas->transform());
  panel.AddComponent<RectTransform>().Place({0, 1}, {20, -20}, {200, 100});  // top left
  auto& label = Widget<Text>("Label", &panel.transform());
  // Inset by 10 on each side of the 200 wide panel: 180 wide, with its left edge at 20 + 10 = 30.
  label.gameObject().AddComponent<RectTransform>().Stretch(10);
  auto& centre = Widget<Image>("Centre");
  centre.gameObject().AddComponent<RectTransform>().Place({0.5f, 0.5f}, {0, 0}, {100, 50});
  auto& bar = Widget<Slider>("Bar");
  auto& barRect = bar.gameObject().AddComponent<RectTransform>();
  // The anchors span the bottom edge, so sizeDelta.x is added to the canvas width: 540 - 40 = 500,
  // centred with 20 free on each side. The pivot at the bottom makes the 30 the height of the
  // lower edge.
  barRect.anchorMin = {0, 0};
  barRect.anchorMax = {1, 0};
  barRect.pivot = {0.5f, 0};
  barRect.anchoredPosition = {0, 30};
  barRect.sizeDelta = {-40, 20};

  struct Case {
    int width, height;
    float scale;
  };
  // The three windows share one shape, so width and height give the same ratio and the scale is
  // simply width / 540.
  for (Case c : {Case{540, 960, 1}, Case{1080, 1920, 2}, Case{270, 480, 0.5f}}) {
    Screen::SetSize(c.width, c.height);
    const float s = c.scale, h = static_cast<float>(c.height), w = static_cast<float>(c.width);
    ASSERT_FLOAT_EQ(canvas->scaleFactor(), s);
    Rect p = panel.GetComponent<RectTransform>() ? label.screenRect() : Rect{};
    EXPECT_FLOAT_EQ(p.x, 30 * s);
    // y grows upwards, so the top edge is y + height. At scale 1 that is 960 - 20 - 10 = 930.
    EXPECT_FLOAT_EQ(p.y + p.height, h - 30 * s);
    EXPECT_FLOAT_EQ(p.width, 180 * s);
    Rect m = centre.screenRect();
    EXPECT_FLOAT_EQ(m.x, w / 2 - 50 * s);
    EXPECT_FLOAT_EQ(m.height, 50 * s);
    Rect b = bar.screenRect();
    EXPECT_FLOAT_EQ(b.x, 20 * s);
    EXPECT_FLOAT_EQ(b.width, w - 40 * s);
    EXPECT_FLOAT_EQ(b.y, 30 * s);
  }
  // A window of another shape: the blend of both sides.
  Screen::SetSize(1080, 960);
  // The width ratio is 2 and the height ratio 1; their geometric mean is the square root of 2 x 1.
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), std::sqrt(2.0f));
  // No canvas above: nothing to lay out in.
  EXPECT_EQ(scene.Spawn<Text>("Loose").screenRect().width, 0);
}

TEST_F(UiWidgets, AFilledImageShowsItsFillAmountOfItsShape) {
  auto& image = Widget<Image>("Ring");
  const Rect rect{100, 100, 200, 200};
  const float disc = std::numbers::pi_v<float> * 100 * 100;
  // One list for every case, as the painter keeps it: what an earlier case left in it must
  // not show in a later one.
  PolygonList shapes;
  // Returns the shared list itself, so the next call overwrites what an earlier result refers to.
  auto visible = [&]() -> const PolygonList& {
    UiShapes::Visible(image, rect, 1, shapes);
    return shapes;
  };
  auto visibleArea = [&] {
    float area = 0;
    for (const Polygon& p : visible()) {
      // The area is signed: a clockwise piece would count as negative and quietly lower the sum.
      EXPECT_GE(UiShapes::Area(p), 0) << "pieces are counter-clockwise";
      area += UiShapes::Area(p);
    }
    return area;
  };
  struct Case {
    Image::Shape shape;
    Image::Type type;
    Image::FillMethod method;
    float amount;
    float fraction;  // of the whole shape
  };
  using S = Image::Shape;
  using T = Image::Type;
  using M = Image::FillMethod;
  // A Simple image ignores its amount, hence 0.2 showing the whole. The 0 after 0.9 would reveal
  // pieces left in the list. An eighth of a turn in the square is a triangle of 100 x 100 / 2,
  // which is 0.125 of 40000.
  const Case cases[] = {
      {S::Circle, T::Simple, M::Radial360, 0.2f, 1},
      {S::Circle, T::Filled, M::Radial360, 0.5f, 0.5f},
      {S::Circle, T::Filled, M::Radial360, 0.3f, 0.3f},
      {S::Circle, T::Filled, M::Radial360, 0.9f, 0.9f},
      {S::Circle, T::Filled, M::Radial360, 0, 0},
      {S::Rectangle, T::Filled, M::Radial360, 0.125f, 0.125f},
      {S::Rectangle, T::Filled, M::Horizontal, 0.25f, 0.25f},
      {S::Rectangle, T::Filled, M::Vertical, 0.75f, 0.75f},
  };
  for (const Case& c : cases) {
    image.shape = c.shape;
    image.type = c.type;
    image.fillMethod = c.method;
    image.fillAmount = c.amount;
    const float whole = c.shape == S::Circle ? disc : 200 * 200;
    // The tolerance leaves room for a circle made of straight edges, whose area differs a little
    // from the true disc.
    EXPECT_NEAR(visibleArea() / whole, c.fraction, 0.01f) << "amount " << c.amount;
  }
  // Half a radial fill from the top, clockwise: the right half.
  image.shape = S::Circle;
  image.type = T::Filled;
  image.fillMethod = M::Radial360;
  image.fillAmount = 0.5f;
  for (const Polygon& p : visible())
    for (Vec2 v : p)
      EXPECT_GE(v.x, 200 - 1e-3f);
  // From the right, horizontally: the right quarter.
  image.shape = S::Rectangle;
  image.fillMethod = M::Horizontal;
  // Origin 1 starts at the right edge: a quarter of 200 is 50, so the piece runs from x = 250 to
  // 300.
  image.fillOrigin = 1;
  image.fillAmount = 0.25f;
  const PolygonList& quarter = visible();
  // Must hold before quarter[0] is read, and it keeps the loop from passing on an empty list.
  ASSERT_EQ(quarter.size(), 1u);
  for (Vec2 v : quarter[0])
    EXPECT_GE(v.x, 250 - 1e-3f);
}

}  // namespace
}  // namespace paw
