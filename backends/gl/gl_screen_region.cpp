// GlScreenRegion: a sphere's box on screen from the range of its clip coordinates: over the
// sphere, x, y and w each stay within the radius times the length of their row of the matrix,
// and x / w is at its extremes at the corners of that range while w stays positive.
#include "backends/gl/gl_screen_region.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace paw {

namespace {
std::int64_t AreaOf(const GlViewport& r) {
  return r.empty() ? 0 : static_cast<std::int64_t>(r.width) * r.height;
}
/// Pixels gained by one rectangle around both instead of the two.
std::int64_t MergeCost(const GlViewport& a, const GlViewport& b) {
  return AreaOf(a.United(b)) - AreaOf(a) - AreaOf(b);
}
}  // namespace

void GlScreenRegion::Add(GlViewport rect) {
  if (rect.empty()) return;
  // Merging may make the rectangle reach others: look again until none is worth merging.
  for (int i = 0; i < count_;) {
    if (MergeCost(rects_[static_cast<size_t>(i)], rect) <= 0) {
      rect = rect.United(rects_[static_cast<size_t>(i)]);
      rects_[static_cast<size_t>(i)] = rects_[static_cast<size_t>(--count_)];
      i = 0;
    } else {
      ++i;
    }
  }
  rects_[static_cast<size_t>(count_++)] = rect;
  if (count_ <= kMaxRects) return;
  int bestA = 0, bestB = 1;
  std::int64_t best = std::numeric_limits<std::int64_t>::max();
  for (int a = 0; a < count_; ++a)
    for (int b = a + 1; b < count_; ++b) {
      const std::int64_t cost =
          MergeCost(rects_[static_cast<size_t>(a)], rects_[static_cast<size_t>(b)]);
      if (cost < best) best = cost, bestA = a, bestB = b;
    }
  const GlViewport merged =
      rects_[static_cast<size_t>(bestA)].United(rects_[static_cast<size_t>(bestB)]);
  rects_[static_cast<size_t>(bestB)] = rects_[static_cast<size_t>(--count_)];
  rects_[static_cast<size_t>(bestA)] = rects_[static_cast<size_t>(--count_)];
  Add(merged);
}

void GlScreenRegion::Add(const GlScreenRegion& other) {
  for (const GlViewport& r : other)
    Add(r);
}

void GlScreenRegion::Grow(int margin, const GlViewport& bounds) {
  const std::array<GlViewport, kMaxRects + 1> before = rects_;
  const int n = count_;
  count_ = 0;
  for (int i = 0; i < n; ++i)
    Add(before[static_cast<size_t>(i)].Grown(margin, bounds));
}

std::int64_t GlScreenRegion::Area() const {
  std::int64_t area = 0;
  for (const GlViewport& r : *this)
    area += AreaOf(r);
  return area;
}

GlViewport GlScreenRegion::SphereOnScreen(const GlMatrix& m, Vec3 c, float radius, int width,
                                          int height) {
  auto row = [&](int i, float& value, float& reach) {
    value = m.at(i, 0) * c.x + m.at(i, 1) * c.y + m.at(i, 2) * c.z + m.at(i, 3);
    reach = radius *
            std::sqrt(m.at(i, 0) * m.at(i, 0) + m.at(i, 1) * m.at(i, 1) + m.at(i, 2) * m.at(i, 2));
  };
  float x, rx, y, ry, w, rw;
  row(0, x, rx);
  row(1, y, ry);
  row(3, w, rw);
  const GlViewport whole{0, 0, width, height};
  if (w - rw <= 1e-4f) return whole;
  const float wNear = w - rw, wFar = w + rw;
  const float x0 = std::min((x - rx) / wNear, (x - rx) / wFar);
  const float x1 = std::max((x + rx) / wNear, (x + rx) / wFar);
  const float y0 = std::min((y - ry) / wNear, (y - ry) / wFar);
  const float y1 = std::max((y + ry) / wNear, (y + ry) / wFar);
  auto pixel = [](float ndc, int size) {
    const float p = std::floor((ndc * 0.5f + 0.5f) * static_cast<float>(size));
    return static_cast<int>(std::clamp(p, -1.0f, static_cast<float>(size) + 1));
  };
  const int px0 = std::max(pixel(x0, width), 0), px1 = std::min(pixel(x1, width) + 1, width);
  const int py0 = std::max(pixel(y0, height), 0), py1 = std::min(pixel(y1, height) + 1, height);
  if (px0 >= px1 || py0 >= py1) return {};
  return {px0, py0, px1 - px0, py1 - py0};
}

}  // namespace paw
