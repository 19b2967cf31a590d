// GlScreenRegion: a part of the picture as a few rectangles, for the passes that go over only
// what changed (the moving shadows laid on the kept picture, the edge filter). Rectangles
// that overlap so much that one around both covers no more pixels than the two are merged;
// past kMaxRects the two whose merging adds the fewest pixels are. The rectangles are kept in
// place, so a frame's region allocates nothing.
#pragma once

#include <array>
#include <cstdint>

#include "backends/gl/gl_matrix.h"
#include "backends/gl/gl_viewport.h"

namespace paw {

class GlScreenRegion {
 public:
  static constexpr int kMaxRects = 8;

  void Clear() { count_ = 0; }
  void Add(GlViewport rect);
  void Add(const GlScreenRegion& other);
  /// Every rectangle grown by `margin` on each side and kept within `bounds`.
  void Grow(int margin, const GlViewport& bounds);

  bool empty() const { return count_ == 0; }
  /// Pixels covered, counting those where rectangles overlap once for each.
  std::int64_t Area() const;
  const GlViewport* begin() const { return rects_.data(); }
  const GlViewport* end() const { return rects_.data() + count_; }

  /// The pixels of a picture of `width` x `height` seen through `viewProj` that the sphere
  /// at `center` of `radius` may cover: all of them when it reaches the eye's plane.
  static GlViewport SphereOnScreen(const GlMatrix& viewProj, Vec3 center, float radius, int width,
                                   int height);

 private:
  std::array<GlViewport, kMaxRects + 1> rects_{};
  int count_ = 0;
};

}  // namespace paw
