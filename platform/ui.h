// The game's user interface: retained widgets (texts, images, sliders, buttons) as components
// on objects under a canvas. Layout, presses and the selection are the engine's and work the
// same headless; a window backend only draws them.
#pragma once

#include <concepts>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine.h"
#include "platform/inline_function.h"
#include "platform/math.h"
#include "platform/render.h"

namespace paw {

/// A rectangle in window pixels: (x, y) is its bottom-left corner, y grows upwards as in
/// Input::mousePosition.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  bool Contains(Vec2 p) const {
    return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
  }
};

namespace detail {
/// Keeps the widget system hooked into the runtime while any canvas exists.
class UiLease {
 public:
  UiLease();
  UiLease(const UiLease&);
  UiLease& operator=(const UiLease&) { return *this; }
  ~UiLease();
};
}  // namespace detail

/// The root of a widget tree. Widgets below it are laid out in reference units that scale
/// with the window, so a layout made for 540 x 960 fits any size.
class Canvas : public Behaviour<Canvas> {
 public:
  Vec2 referenceResolution{540, 960};
  /// 0 scales with the window's width, 1 with its height, values between blend the two.
  float matchWidthOrHeight = 0.5f;
  /// Canvases draw in increasing order; a later one lies on top and takes presses first.
  int sortingOrder = 0;

  /// Window pixels per reference unit at the current screen size.
  float scaleFactor() const;

 private:
  detail::UiLease lease_;
};

/// Where a widget sits in its parent's rectangle (the canvas, or the nearest object above
/// with a RectTransform), in reference units. An object without one fills its parent.
/// Anchors are fractions of the parent (0, 0 bottom left; 1, 1 top right); when the two
/// anchors differ the widget stretches with the parent, `sizeDelta` adding to that span.
class RectTransform : public Behaviour<RectTransform> {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  /// The point of the widget that `anchoredPosition` places, as a fraction of its size.
  Vec2 pivot{0.5f, 0.5f};
  /// Offset of the pivot from the anchor point.
  Vec2 anchoredPosition;
  Vec2 sizeDelta{100, 100};

  /// Anchors and pivot at one point of the parent (say {0, 1} for the top-left corner or
  /// {0.5, 0.5} for its centre), the widget `offset` away from it, of `size`.
  RectTransform& Place(Vec2 anchor, Vec2 offset, Vec2 size);
  /// Fills the parent, `inset` units in from every edge.
  RectTransform& Stretch(float inset = 0);
};

/// Common base of everything a canvas draws or presses.
class Widget : public ComponentFamily<Widget> {
 public:
  /// This widget's rectangle in window pixels; an empty rectangle when no canvas is above.
  Rect screenRect() const;
  /// The nearest canvas above (or on) this object, or nullptr.
  Canvas* canvas() const;
};

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

/// A line (or lines, split at '\n') of text in DejaVu Sans.
class Text : public Behaviour<Text, Widget> {
 public:
  std::string text;
  float fontSize = 28;  ///< letter height in reference units
  Color color = Color::white();
  TextAnchor alignment = TextAnchor::MiddleCenter;
  /// Drawn under the letters, slightly offset, so they read over any background; alpha 0
  /// for none.
  Color shadowColor{0, 0, 0, 0};
};

/// A fraction in [0, 1]: assigning clamps (a NaN reads as 0).
class Fraction {
 public:
  constexpr Fraction(float value = 1) { *this = value; }
  constexpr Fraction& operator=(float value) {
    value_ = value >= 0 ? (value <= 1 ? value : 1) : 0;
    return *this;
  }
  constexpr operator float() const { return value_; }

 private:
  float value_ = 1;
};

/// A flat coloured shape, whole or partly filled (a countdown ring, a progress bar).
class Image : public Behaviour<Image, Widget> {
 public:
  enum class Shape { Rectangle, RoundedRectangle, Circle };
  enum class Type { Simple, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };

  Color color = Color::white();
  Shape shape = Shape::Rectangle;
  float cornerRadius = 12;  ///< reference units, for RoundedRectangle
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  /// Horizontal: 0 fills from the left, 1 from the right. Vertical: 0 from the bottom, 1
  /// from the top. Radial: the start at the top (0), right (1), bottom (2) or left (3).
  int fillOrigin = 0;
  bool fillClockwise = true;
  /// How much of the shape a Filled image shows.
  Fraction fillAmount = 1;
};

/// A call bound in the scene from a control to a public operation of a component: with no
/// argument, one fixed argument (a number, a text, a scene object), or the event's own value
/// (a slider's). A binding to a component that has been destroyed does nothing. Bindings
/// inside an object tree that is instantiated point at the clones.
template <class... Args>
class UIEvent {
 public:
  template <class T>
  requires std::derived_from<T, Component>
  void Bind(T& target, void (T::*op)()) {
    Add(target, nullptr, [op](Component& c, Object*, Args...) { (static_cast<T&>(c).*op)(); });
  }

  template <class T, class A, class V>
  requires std::derived_from<T, Component>
  void Bind(T& target, void (T::*op)(A), V&& argument) {
    using Arg = std::remove_cvref_t<A>;
    if constexpr (std::is_pointer_v<Arg> && std::is_base_of_v<Object, std::remove_pointer_t<Arg>>) {
      Add(target, argument, [op](Component& c, Object* o, Args...) {
        (static_cast<T&>(c).*op)(dynamic_cast<Arg>(o));
      });
    } else if constexpr (std::is_base_of_v<Object, Arg>) {
      Add(target, &argument, [op](Component& c, Object* o, Args...) {
        if (auto* p = dynamic_cast<Arg*>(o)) (static_cast<T&>(c).*op)(*p);
      });
    } else {
      Add(target, nullptr,
          [op, value = Arg(std::forward<V>(argument))](Component& c, Object*, Args...) {
            (static_cast<T&>(c).*op)(value);
          });
    }
  }

  /// The event's value goes to `op` (a slider's onValueChanged to an operation taking float).
  template <class T, class A>
  requires std::derived_from<T, Component> &&
      (sizeof...(Args) == 1) void BindValue(T& target, void (T::*op)(A)) {
    Add(target, nullptr,
        [op](Component& c, Object*, Args... args) { (static_cast<T&>(c).*op)(args...); });
  }

  /// A listener from code; unlike bindings it is not redirected by Instantiate.
  void AddListener(InlineFunction<void(Args...)> listener) {
    listeners_.push_back(std::move(listener));
  }
  void RemoveAllListeners() {
    bindings_.clear();
    listeners_.clear();
  }
  int bindingCount() const { return static_cast<int>(bindings_.size() + listeners_.size()); }

  /// Calls every binding, then every listener, in the order they were added.
  void Invoke(Args... args) const {
    // A call may rebind the event; it runs on a snapshot.
    auto bindings = bindings_;
    auto listeners = listeners_;
    for (auto& b : bindings)
      if (Component* target = b.target.get()) b.call(*target, b.argument.get(), args...);
    for (auto& l : listeners)
      l(args...);
  }

 private:
  // Left a std::function: held in an InlineFunction, the bindings made the leak checker's
  // stop-the-world crash at the exit of a window test (not understood yet).
  using BindingCall = std::function<void(Component&, Object*, Args...)>;
  struct Binding {
    Ref<Component> target;
    Ref<Object> argument;
    BindingCall call;
  };
  void Add(Component& target, Object* argument, BindingCall call) {
    bindings_.push_back({Ref<Component>(target), Ref<Object>(argument), std::move(call)});
  }

  // A widget's lists, made anew with every screen a stage load builds.
  ObjectVector<Binding> bindings_;
  ObjectVector<InlineFunction<void(Args...)>> listeners_;
};

/// A widget the pointer can press. While the pointer holds it down it "holds the selection"
/// (EventSystem::currentSelectedGameObject), and a press on it is not a tap for the game.
class Selectable : public ComponentFamily<Selectable, Widget> {
 public:
  /// Off: a greyed-out button (it takes presses and does nothing with them) or a bar that
  /// only shows a value (presses go through it as if it were not there).
  bool interactable = true;
  /// Held down by the pointer now.
  bool pressed() const;
};

/// A rounded button with a label; a press released over it calls `onClick`.
class Button : public Behaviour<Button, Selectable> {
 public:
  std::string label;
  float fontSize = 30;  ///< reference units
  Color color{0.96f, 0.62f, 0.16f, 1};
  Color labelColor = Color::white();
  float cornerRadius = 14;  ///< reference units
  UIEvent<> onClick;
};

/// A value between a minimum and a maximum, shown as a bar filled up to it (an energy bar, a
/// progress bar) with a handle when it can be dragged.
class Slider : public Behaviour<Slider, Selectable> {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  float minValue = 0;
  float maxValue = 1;
  /// Values are rounded to whole numbers.
  bool wholeNumbers = false;
  Direction direction = Direction::LeftToRight;
  Color backgroundColor{0.08f, 0.09f, 0.12f, 0.55f};
  Color fillColor{0.33f, 0.85f, 0.42f, 1};
  Color handleColor = Color::white();
  bool showHandle = true;
  /// Called with the new value whenever it changes (by code or by dragging).
  UIEvent<float> onValueChanged;

  /// The value, kept within [minValue, maxValue] (the range read now).
  float value() const;
  void SetValue(float value);
  /// Sets the value without calling onValueChanged.
  void SetValueWithoutNotify(float value);
  /// Where the value lies in the range, 0 to 1 (0 for an empty range).
  float normalizedValue() const;

 private:
  float Constrain(float value) const;
  float value_ = 0;
};

/// Presses and the selection. The pointer presses the topmost interactable control under
/// it at the beginning of a frame, before any component updates; a press on no control is
/// a tap for the game.
class EventSystem {
 public:
  /// The object of the control the pointer holds down now (also in the frame of its
  /// release), or nullptr.
  static GameObject* currentSelectedGameObject();
  /// The topmost interactable control at a point in window pixels, or nullptr.
  static Selectable* ControlAt(Vec3 screenPoint);
  /// Where a tap is a tap for the game and presses nothing: the middle of the screen, else
  /// the nearest spot around it that no control covers (the middle if every one is covered).
  static Vec3 EmptySpot();
  /// Presses and releases the control on the active object called `name`: a button calls
  /// its onClick. The control holds the selection for the rest of the frame. False when
  /// there is no such control or it is not interactable.
  static bool Click(std::string_view objectName);
};

}  // namespace paw
