// UiBuilder: the kit that screens are built with: a canvas, then panels, texts, buttons, bars
// and round images under it, each placed in reference units of the 540 × 960 portrait
// canvas (the canvas scales them to the window) and dressed in the game's look.
#pragma once

#include <string>
#include <string_view>

#include "platform/engine.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace paw {

/// Points of a parent's rectangle that widgets are anchored at.
namespace UiAnchor {
inline constexpr Vec2 kTopLeft{0, 1};
inline constexpr Vec2 kTop{0.5f, 1};
inline constexpr Vec2 kTopRight{1, 1};
inline constexpr Vec2 kCenter{0.5f, 0.5f};
inline constexpr Vec2 kBottom{0.5f, 0};
}  // namespace UiAnchor

/// Where a widget sits: `offset` from the anchor point of its parent, of `size`.
struct UiPlace {
  Vec2 anchor = UiAnchor::kCenter;
  Vec2 offset;
  Vec2 size{100, 100};
};

/// The game's look, shared by every screen.
namespace UiLook {
inline constexpr Vec2 kCanvasSize{540, 960};
/// Under every text, so that it reads over the scene.
inline constexpr Color kTextShadow{0, 0, 0, 0.45f};
/// The main choice of a screen (and a button's default).
inline constexpr Color kPrimary{0.96f, 0.62f, 0.16f, 1};
/// The other choice beside it.
inline constexpr Color kSecondary{0.35f, 0.42f, 0.55f, 1};
inline constexpr Color kAccent{0.3f, 0.56f, 0.95f, 1};
inline constexpr Color kPanel{0.16f, 0.18f, 0.26f, 0.97f};
inline constexpr float kPanelCornerRadius = 22;
/// Dims the game behind a dialog.
inline constexpr Color kBackdrop{0, 0, 0, 0.55f};
inline constexpr Color kPlayerEnergy{0.33f, 0.85f, 0.42f, 1};
inline constexpr Color kEnemyEnergy{0.93f, 0.33f, 0.3f, 1};
inline constexpr Color kGold{1, 0.8f, 0.2f, 1};
inline constexpr Color kProgress{0.35f, 0.62f, 0.98f, 1};
/// The continue countdown: a dark disc, the ring filling round it, the hole for the seconds.
inline constexpr Color kCountdownBack{0.1f, 0.1f, 0.15f, 0.55f};
inline constexpr Color kCountdownRing{1, 0.72f, 0.2f, 1};
inline constexpr Color kCountdownHole{0.12f, 0.13f, 0.2f, 0.9f};
}  // namespace UiLook

class UiBuilder {
 public:
  /// A new root object with a canvas of the portrait reference size; canvases with a higher
  /// `sortingOrder` draw above and take presses first.
  static UiBuilder NewCanvas(std::string name, int sortingOrder = 0);
  /// Builds under `parent`, which lies on a canvas.
  explicit UiBuilder(GameObject& parent) : parent_(parent) {}

  GameObject& parent() const { return parent_; }

  /// An empty placed object that groups widgets (a screen, a row); build inside it with
  /// UiBuilder(group).
  GameObject& AddGroup(std::string name, const UiPlace& place);
  /// Fills the parent and dims what lies behind it.
  Image& AddBackdrop(std::string name, Color color = UiLook::kBackdrop);
  /// A rounded panel.
  Image& AddPanel(std::string name, const UiPlace& place, Color color = UiLook::kPanel);
  Image& AddRectangle(std::string name, const UiPlace& place, Color color);
  Image& AddCircle(std::string name, const UiPlace& place, Color color);
  /// A circle filled round from the top, clockwise, up to `fill` (a countdown).
  Image& AddRing(std::string name, const UiPlace& place, Color color, float fill);
  Text& AddLabel(std::string name, std::string_view text, float fontSize, const UiPlace& place,
                 TextAnchor alignment = TextAnchor::MiddleCenter);
  Button& AddButton(std::string name, std::string_view label, const UiPlace& place,
                    Color color = UiLook::kPrimary, float fontSize = 30);
  /// A bar that shows a value (an energy): presses go through it to the game. Set its range,
  /// then its value.
  Slider& AddBar(std::string name, const UiPlace& place, Color fill,
                 Slider::Direction direction = Slider::Direction::LeftToRight);
  /// A slider the player drags. Set its range, then its value.
  Slider& AddSlider(std::string name, const UiPlace& place, Color fill);

 private:
  GameObject& Placed(std::string name, const UiPlace& place);

  GameObject& parent_;
};

}  // namespace paw
