// GlViewport: a rectangle of a framebuffer in pixels from the bottom left.
#pragma once

#include <algorithm>

namespace paw {

struct GlViewport {
  int x = 0, y = 0, width = 0, height = 0;
  bool empty() const { return width <= 0 || height <= 0; }
  /// The smallest rectangle holding both (either may be empty).
  GlViewport United(const GlViewport& o) const {
    if (empty()) return o;
    if (o.empty()) return *this;
    const int x0 = std::min(x, o.x), y0 = std::min(y, o.y);
    const int x1 = std::max(x + width, o.x + o.width), y1 = std::max(y + height, o.y + o.height);
    return {x0, y0, x1 - x0, y1 - y0};
  }
  /// Grown by `margin` on every side and kept within `bounds`.
  GlViewport Grown(int margin, const GlViewport& bounds) const {
    if (empty()) return *this;
    const int x0 = std::max(x - margin, bounds.x), y0 = std::max(y - margin, bounds.y);
    const int x1 = std::min(x + width + margin, bounds.x + bounds.width);
    const int y1 = std::min(y + height + margin, bounds.y + bounds.height);
    return {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
  }
};

}  // namespace paw
