// UiShapes: outlines and fills. A radial fill is cut into wedges of at most a quarter turn,
// each the intersection of two half-planes through the centre, so every piece of a convex
// shape stays convex. The pieces are made in the caller's list, the outline they are cut
// from first, so that nothing is made afresh.
#include "engine/ui_shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace paw {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

Vec2 Add(Vec2 a, Vec2 b) {
  return {a.x + b.x, a.y + b.y};
}
Vec2 Lerp2(Vec2 a, Vec2 b, float t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}
float Dot2(Vec2 a, Vec2 b) {
  return a.x * b.x + a.y * b.y;
}
Vec2 Direction(float radians) {
  return {std::cos(radians), std::sin(radians)};
}

}  // namespace

Polygon& PolygonList::emplace_back() {
  if (size_ == polygons_.size()) polygons_.emplace_back();
  Polygon& p = polygons_[size_++];
  p.clear();
  return p;
}

void PolygonList::erase(std::size_t i) {
  // Swapped along, so each polygon's room stays in the list.
  for (; i + 1 < size_; ++i)
    polygons_[i].swap(polygons_[i + 1]);
  --size_;
}

void UiShapes::RectangleOutline(Rect r, Polygon& out) {
  out.assign(
      {{r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}});
}

void UiShapes::RoundedOutline(Rect r, float radius, Polygon& out) {
  radius = std::clamp(radius, 0.0f, std::min(r.width, r.height) * 0.5f);
  if (radius < 0.5f) return RectangleOutline(r, out);
  const int steps = std::clamp(static_cast<int>(radius / 2), 4, 12);
  // Corner centres counter-clockwise from the bottom right, each with its quarter arc.
  const Vec2 centres[4] = {{r.x + r.width - radius, r.y + radius},
                           {r.x + r.width - radius, r.y + r.height - radius},
                           {r.x + radius, r.y + r.height - radius},
                           {r.x + radius, r.y + radius}};
  out.clear();
  for (int corner = 0; corner < 4; ++corner) {
    const float start = -kPi * 0.5f + kPi * 0.5f * static_cast<float>(corner);
    for (int i = 0; i <= steps; ++i) {
      Vec2 d = Direction(start + kPi * 0.5f * static_cast<float>(i) / static_cast<float>(steps));
      out.push_back(Add(centres[corner], {d.x * radius, d.y * radius}));
    }
  }
}

void UiShapes::EllipseOutline(Rect r, Polygon& out, int segments) {
  const Vec2 c = r.center();
  out.clear();
  for (int i = 0; i < segments; ++i) {
    Vec2 d = Direction(2 * kPi * static_cast<float>(i) / static_cast<float>(segments));
    out.push_back({c.x + d.x * r.width * 0.5f, c.y + d.y * r.height * 0.5f});
  }
}

void UiShapes::Outline(const Image& image, Rect rect, float scale, Polygon& out) {
  switch (image.shape) {
    case Image::Shape::RoundedRectangle:
      return RoundedOutline(rect, image.cornerRadius * scale, out);
    case Image::Shape::Circle:
      return EllipseOutline(rect, out);
    case Image::Shape::Rectangle:
      break;
  }
  RectangleOutline(rect, out);
}

void UiShapes::Clip(const Polygon& polygon, Vec2 normal, float offset, Polygon& out) {
  out.clear();
  const size_t n = polygon.size();
  for (size_t i = 0; i < n; ++i) {
    Vec2 a = polygon[i], b = polygon[(i + 1) % n];
    float da = Dot2(normal, a) - offset, db = Dot2(normal, b) - offset;
    if (da >= 0) out.push_back(a);
    if ((da >= 0) != (db >= 0)) out.push_back(Lerp2(a, b, da / (da - db)));
  }
}

// The shoelace sum: positive for counter-clockwise polygons, negative for clockwise ones, and 0
// for fewer than three points.
float UiShapes::Area(const Polygon& polygon) {
  float twice = 0;
  for (size_t i = 0; i < polygon.size(); ++i) {
    Vec2 a = polygon[i], b = polygon[(i + 1) % polygon.size()];
    twice += a.x * b.y - b.x * a.y;
  }
  return twice * 0.5f;
}

void UiShapes::Visible(const Image& image, Rect rect, float scale, PolygonList& out) {
  out.clear();
  const float amount = image.fillAmount;
  if (amount <= 0 && image.type != Image::Type::Simple) return;
  Outline(image, rect, scale, out.emplace_back());
  if (image.type == Image::Type::Simple || amount >= 1) return;

  // The outline stays first while the pieces are cut from it, and goes at the end.
  if (image.fillMethod != Image::FillMethod::Radial360) {
    const bool horizontal = image.fillMethod == Image::FillMethod::Horizontal;
    const float start = horizontal ? rect.x : rect.y;
    const float length = horizontal ? rect.width : rect.height;
    const Vec2 axis = horizontal ? Vec2{1, 0} : Vec2{0, 1};
    Polygon& part = out.emplace_back();
    if (image.fillOrigin == 1)
      Clip(out[0], axis, start + length * (1 - amount), part);
    else
      Clip(out[0], {-axis.x, -axis.y}, -(start + length * amount), part);
    out.erase(0);
    return;
  }

  // Radial: angles counter-clockwise from +x; origin 0 is the top, then clockwise round.
  const float origin =
      kPi * 0.5f - kPi * 0.5f * static_cast<float>(std::clamp(image.fillOrigin, 0, 3));
  const float sweep = 2 * kPi * amount * (image.fillClockwise ? -1.0f : 1.0f);
  const Vec2 c = rect.center();
  const int count = static_cast<int>(std::ceil(std::abs(sweep) / (kPi * 0.5f) - 1e-4f));
  for (int i = 0; i < count; ++i) {
    float a0 = origin + sweep * static_cast<float>(i) / static_cast<float>(count);
    float a1 = origin + sweep * static_cast<float>(i + 1) / static_cast<float>(count);
    if (a1 < a0) std::swap(a0, a1);
    // Left of the ray at a0 and right of the ray at a1: inward normals of the two edges.
    Vec2 n0 = Direction(a0 + kPi * 0.5f), n1 = Direction(a1 - kPi * 0.5f);
    // Cut in two steps: the outline into the half after the piece's slot, that into the piece.
    out.emplace_back();
    out.emplace_back();
    const size_t piece = out.size() - 2, half = piece + 1;
    Clip(out[0], n0, Dot2(n0, c), out[half]);
    Clip(out[half], n1, Dot2(n1, c), out[piece]);
    out.pop_back();
    if (out[piece].size() < 3) out.pop_back();
  }
  out.erase(0);
}

}  // namespace paw
