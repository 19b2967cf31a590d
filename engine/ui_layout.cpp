// Widget layout: canvas scaling and the rectangles of RectTransforms, from the canvas down.
#include <algorithm>
#include <cmath>

#include "engine/ui_system.h"
#include "platform/ui.h"

namespace paw {

float Canvas::scaleFactor() const {
  const float w = static_cast<float>(Screen::width()) / std::max(referenceResolution.x, 1.0f);
  const float h = static_cast<float>(Screen::height()) / std::max(referenceResolution.y, 1.0f);
  // Blended in log space, so halving one side and doubling the other cancels out.
  const float t = Clamp01(matchWidthOrHeight);
  return std::exp2(std::log2(w) * (1 - t) + std::log2(h) * t);
}

RectTransform& RectTransform::Place(Vec2 anchor, Vec2 offset, Vec2 size) {
  anchorMin = anchorMax = pivot = anchor;
  anchoredPosition = offset;
  sizeDelta = size;
  return *this;
}

RectTransform& RectTransform::Stretch(float inset) {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  pivot = {0.5f, 0.5f};
  anchoredPosition = {0, 0};
  sizeDelta = {-2 * inset, -2 * inset};
  return *this;
}

Canvas* Widget::canvas() const {
  return gameObject().GetComponentInParent<Canvas>();
}

namespace {
/// The rectangle of `t` within the canvas object `root` above it: each RectTransform from
/// the canvas down (not the canvas's own) placed in the one above, the screen at the top.
/// Walked up by recursion, so no list of the chain is made.
Rect PlacedUnder(const Transform* t, const GameObject& root, float scale) {
  if (!t || &t->gameObject() == &root)
    return {0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
  const Rect outer = PlacedUnder(t->parent(), root, scale);
  const auto* rt = t->gameObject().GetComponent<RectTransform>();
  return rt ? UiSystem::PlaceRect(*rt, outer, scale) : outer;
}
}  // namespace

Rect Widget::screenRect() const {
  Canvas* root = canvas();
  if (!root) return {};
  return PlacedUnder(&transform(), root->gameObject(), root->scaleFactor());
}

}  // namespace paw
