// Triangulator: fills a simple polygon with triangles, for meshes built from outlines (floor
// patches laid out with marker objects).
#pragma once

#include <vector>

#include "platform/math.h"

namespace paw {

class Triangulator {
 public:
  /// Ear-clipping triangulation of a simple polygon given as its outline in order, clockwise
  /// or counter-clockwise. Returns indices into `outline`, three per triangle; every triangle
  /// comes out with negative signed area (clockwise in x, y), so that with y read as a
  /// world z the triangles face +y. Fewer than three points, or an outline with no ear left
  /// to cut (edges that cross), give what was cut so far.
  static std::vector<int> Triangulate(const std::vector<Vec2>& outline);
};

}  // namespace paw
