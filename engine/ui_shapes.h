// UiShapes: the flat geometry of widgets as convex polygons in window pixels, wound
// counter-clockwise: outlines of rectangles, rounded rectangles and ellipses, and the part
// of an image its fill shows. Drawing backends fill them; tests measure them. Every shape is
// written into a polygon (or list) the caller keeps, so drawing the same widgets frame after
// frame allocates nothing once those have grown to size.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/ui.h"

namespace paw {

using Polygon = std::vector<Vec2>;

/// Polygons kept from use to use: emptying the list keeps each polygon's room.
class PolygonList {
 public:
  void clear() { size_ = 0; }
  /// A new empty polygon at the end. References to the others may move (use indices).
  Polygon& emplace_back();
  void pop_back() { --size_; }
  /// Removes the polygon at `i`, the later ones moving up.
  void erase(std::size_t i);
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  Polygon& operator[](std::size_t i) { return polygons_[i]; }
  const Polygon& operator[](std::size_t i) const { return polygons_[i]; }
  const Polygon* begin() const { return polygons_.data(); }
  const Polygon* end() const { return polygons_.data() + size_; }

 private:
  std::vector<Polygon> polygons_;
  std::size_t size_ = 0;
};

class UiShapes {
 public:
  static void RectangleOutline(Rect rect, Polygon& out);
  /// `radius` is clamped to half the shorter side.
  static void RoundedOutline(Rect rect, float radius, Polygon& out);
  /// The ellipse inscribed in `rect`.
  static void EllipseOutline(Rect rect, Polygon& out, int segments = 64);
  /// The outline of an image's shape at `scale` pixels per reference unit.
  static void Outline(const Image& image, Rect rect, float scale, Polygon& out);
  /// What of the image shows: its outline, or for a Filled image the part its fill amount,
  /// method and origin give, as one or more convex polygons (none when nothing shows).
  static void Visible(const Image& image, Rect rect, float scale, PolygonList& out);

  /// Into `out` (not `polygon` itself): the part of a convex polygon where
  /// Dot(normal, p) >= offset.
  static void Clip(const Polygon& polygon, Vec2 normal, float offset, Polygon& out);
  static float Area(const Polygon& polygon);
};

}  // namespace paw
