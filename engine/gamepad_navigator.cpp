// GamepadNavigator: a move goes to the nearest button whose centre lies that way, counting a
// step across the way twice as far as a step along it; with nothing highlighted yet, the
// first move highlights the top-left button of the screen.
#include "engine/gamepad_navigator.h"

#include <cmath>
#include <limits>
#include <vector>

#include "engine/ui_system.h"

namespace paw {

namespace {

/// The buttons a player can press now, in drawing order.
std::vector<Button*> Pressable() {
  std::vector<Button*> buttons;
  for (const UiSystem::Item& item : UiSystem::Instance().Collect())
    if (auto* button = dynamic_cast<Button*>(item.widget))
      if (button->interactable && item.rect.width > 0 && item.rect.height > 0)
        buttons.push_back(button);
  return buttons;
}

bool StillPressable(const Selectable* control) {
  if (!control) return false;
  for (Button* button : Pressable())
    if (button == control) return true;
  return false;
}

/// The middle of the screen, else the nearest spot around it that no control covers.
Vec3 EmptySpot() {
  static constexpr Vec2 kSpots[] = {{0.5f, 0.5f}, {0.5f, 0.4f}, {0.5f, 0.6f}, {0.3f, 0.5f},
                                    {0.7f, 0.5f}, {0.5f, 0.3f}, {0.5f, 0.7f}, {0.3f, 0.3f},
                                    {0.7f, 0.7f}, {0.3f, 0.7f}, {0.7f, 0.3f}};
  const auto width = static_cast<float>(Screen::width());
  const auto height = static_cast<float>(Screen::height());
  for (const Vec2& spot : kSpots) {
    const Vec3 at{width * spot.x, height * spot.y, 0};
    if (!EventSystem::ControlAt(at)) return at;
  }
  return {width * 0.5f, height * 0.5f, 0};
}

}  // namespace

Selectable* GamepadNavigator::highlighted() {
  return UiSystem::Instance().highlighted();
}

void GamepadNavigator::Move(Vec2 direction) {
  UiSystem& ui = UiSystem::Instance();
  const std::vector<Button*> buttons = Pressable();
  if (buttons.empty()) {
    ui.SetHighlighted(nullptr);
    return;
  }
  Selectable* from = StillPressable(ui.highlighted()) ? ui.highlighted() : nullptr;
  if (!from) {
    Button* first = buttons.front();
    for (Button* b : buttons) {
      const Vec2 c = b->screenRect().center(), f = first->screenRect().center();
      if (c.y > f.y + 1 || (std::abs(c.y - f.y) <= 1 && c.x < f.x)) first = b;
    }
    ui.SetHighlighted(first);
    return;
  }
  const Vec2 at = from->screenRect().center();
  Button* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  for (Button* b : buttons) {
    if (b == from) continue;
    const Vec2 c = b->screenRect().center();
    const float dx = c.x - at.x, dy = c.y - at.y;
    const float along = dx * direction.x + dy * direction.y;
    if (along <= 1) continue;
    const float across = std::abs(dx * direction.y - dy * direction.x);
    const float score = along + 2 * across;
    if (score < bestScore) {
      bestScore = score;
      best = b;
    }
  }
  if (best) ui.SetHighlighted(best);
}

void GamepadNavigator::Apply(const GamepadFrame& pad, InputFrame& next) {
  UiSystem& ui = UiSystem::Instance();
  if (tapHeld_) {
    next.pointerUp = true;
    next.pointerHeld = false;
    tapHeld_ = false;
  }
  if (!StillPressable(ui.highlighted())) ui.SetHighlighted(nullptr);
  // Start is the pause key: pressed for this frame, never held.
  if (pad.start) next.keysDown[static_cast<size_t>(KeyCode::Space)] = true;
  if (pad.up) Move({0, 1});
  if (pad.down) Move({0, -1});
  if (pad.left) Move({-1, 0});
  if (pad.right) Move({1, 0});
  if (!pad.a) return;
  if (Selectable* button = ui.highlighted()) {
    ui.QueueClick(*button);
    return;
  }
  next.pointerPosition = EmptySpot();
  next.pointerDown = true;
  next.pointerHeld = true;
  tapHeld_ = true;
}

}  // namespace paw
