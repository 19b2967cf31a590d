// Triangulator: ear clipping. The outline is walked counter-clockwise (reversed first if it
// runs the other way); an ear is three consecutive outline points turning left with no other
// remaining outline point inside or on it. Ears come out counter-clockwise, and the whole
// list is reversed at the end, which turns every triangle clockwise.
#include "platform/triangulator.h"

#include <algorithm>

namespace paw {

namespace {

// Twice the signed area of a, b, c: positive when they turn left (counter-clockwise).
double Turn(Vec2 a, Vec2 b, Vec2 c) {
  return (static_cast<double>(b.x) - a.x) * (static_cast<double>(c.y) - a.y) -
         (static_cast<double>(b.y) - a.y) * (static_cast<double>(c.x) - a.x);
}

double TwiceArea(const std::vector<Vec2>& outline) {
  double sum = 0;
  for (size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++)
    sum += static_cast<double>(outline[j].x) * outline[i].y -
           static_cast<double>(outline[i].x) * outline[j].y;
  return sum;
}

// Inside or on the edge of the counter-clockwise triangle a, b, c.
bool InsideOrOn(Vec2 a, Vec2 b, Vec2 c, Vec2 p) {
  return Turn(a, b, p) >= 0 && Turn(b, c, p) >= 0 && Turn(c, a, p) >= 0;
}

bool IsEar(const std::vector<Vec2>& outline, const std::vector<int>& remaining, size_t u, size_t v,
           size_t w) {
  const Vec2 a = outline[static_cast<size_t>(remaining[u])];
  const Vec2 b = outline[static_cast<size_t>(remaining[v])];
  const Vec2 c = outline[static_cast<size_t>(remaining[w])];
  if (Turn(a, b, c) <= 0) return false;
  for (size_t i = 0; i < remaining.size(); ++i) {
    if (i == u || i == v || i == w) continue;
    if (InsideOrOn(a, b, c, outline[static_cast<size_t>(remaining[i])])) return false;
  }
  return true;
}

}  // namespace

std::vector<int> Triangulator::Triangulate(const std::vector<Vec2>& outline) {
  std::vector<int> triangles;
  const size_t n = outline.size();
  if (n < 3) return triangles;

  const bool counterClockwise = TwiceArea(outline) > 0;
  std::vector<int> remaining(n);
  for (size_t i = 0; i < n; ++i)
    remaining[i] = static_cast<int>(counterClockwise ? i : n - 1 - i);
  triangles.reserve((n - 2) * 3);

  // Each pass looks at the next corner; a full round of the outline (twice, to be sure)
  // without an ear means the outline is not simple, and the cutting stops.
  size_t left = n;
  size_t triesLeft = 2 * left;
  for (size_t v = left - 1; left > 2;) {
    if (triesLeft-- == 0) break;
    const size_t u = v % left;
    v = (u + 1) % left;
    const size_t w = (v + 1) % left;
    if (!IsEar(outline, remaining, u, v, w)) continue;
    triangles.insert(triangles.end(), {remaining[u], remaining[v], remaining[w]});
    remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(v));
    --left;
    triesLeft = 2 * left;
  }
  std::reverse(triangles.begin(), triangles.end());
  return triangles;
}

}  // namespace paw
