// BlockBounds: runs of 32 vertices, measured again when one of theirs moved, folded in order.
#include "effects/block_bounds.h"

#include <algorithm>
#include <limits>

namespace paw {

namespace {
// The fold of RecalculateBounds: a later value replaces the kept one only when strictly
// beyond it, so ties and signed zeros resolve to the first vertex alike.
void Extend(Vec3& lo, Vec3& hi, Vec3 lo2, Vec3 hi2) {
  lo = {std::min(lo.x, lo2.x), std::min(lo.y, lo2.y), std::min(lo.z, lo2.z)};
  hi = {std::max(hi.x, hi2.x), std::max(hi.y, hi2.y), std::max(hi.z, hi2.z)};
}
}  // namespace

void BlockBounds::Build(const std::vector<Vec3>& positions) {
  const size_t count = (positions.size() + kRun - 1) / kRun;
  runs_.assign(count, Box{});
  stale_.assign(count, 0);
  staleRuns_.clear();
  staleRuns_.reserve(count);
  for (size_t run = 0; run < count; ++run)
    MeasureRun(positions, run);
}

void BlockBounds::CopyFrom(const BlockBounds& built) {
  if (&built == this) return;
  *this = built;
  staleRuns_.reserve(runs_.size());
}

void BlockBounds::MeasureRun(const std::vector<Vec3>& positions, size_t run) {
  const size_t first = run * kRun, end = std::min(positions.size(), first + kRun);
  // The first run starts from the first vertex, as the whole pass does; the others start
  // empty, so that a run whose first vertex is not a number still gives its other vertices.
  constexpr float kInf = std::numeric_limits<float>::infinity();
  float lx = kInf, ly = kInf, lz = kInf, hx = -kInf, hy = -kInf, hz = -kInf;
  if (run == 0) {
    lx = hx = positions[0].x;
    ly = hy = positions[0].y;
    lz = hz = positions[0].z;
  }
  // Read in place, as scalars (a copied vector goes through the stack).
  for (size_t i = first; i < end; ++i) {
    const Vec3& p = positions[i];
    lx = std::min(lx, p.x);
    ly = std::min(ly, p.y);
    lz = std::min(lz, p.z);
    hx = std::max(hx, p.x);
    hy = std::max(hy, p.y);
    hz = std::max(hz, p.z);
  }
  runs_[run] = {{lx, ly, lz}, {hx, hy, hz}};
}

Bounds BlockBounds::Measure(const std::vector<Vec3>& positions) {
  if (positions.empty()) return {};
  if ((positions.size() + kRun - 1) / kRun != runs_.size()) Build(positions);
  for (int run : staleRuns_) {
    MeasureRun(positions, static_cast<size_t>(run));
    stale_[static_cast<size_t>(run)] = 0;
  }
  staleRuns_.clear();
  Vec3 lo = runs_[0].lo, hi = runs_[0].hi;
  for (size_t run = 1; run < runs_.size(); ++run)
    Extend(lo, hi, runs_[run].lo, runs_[run].hi);
  return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

}  // namespace paw
