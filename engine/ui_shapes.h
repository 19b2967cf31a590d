// UiShapes: the flat geometry of widgets as convex polygons in window pixels, wound
// counter-clockwise: outlines of rectangles, rounded rectangles and ellipses, and the part
// of an image its fill shows. Drawing backends fill them; tests measure them.
#pragma once

#include <vector>

#include "platform/ui.h"

namespace paw {

using Polygon = std::vector<Vec2>;

class UiShapes {
 public:
  static Polygon RectangleOutline(Rect rect);
  /// `radius` is clamped to half the shorter side.
  static Polygon RoundedOutline(Rect rect, float radius);
  /// The ellipse inscribed in `rect`.
  static Polygon EllipseOutline(Rect rect, int segments = 64);
  /// The outline of an image's shape at `scale` pixels per reference unit.
  static Polygon Outline(const Image& image, Rect rect, float scale);
  /// What of the image shows: its outline, or for a Filled image the part its fill amount,
  /// method and origin give, as one or more convex polygons.
  static std::vector<Polygon> Visible(const Image& image, Rect rect, float scale);

  /// The part of a convex polygon where Dot(normal, p) >= offset.
  static Polygon Clip(const Polygon& polygon, Vec2 normal, float offset);
  static float Area(const Polygon& polygon);
};

}  // namespace paw
