// BlockBounds: the box around a mesh's vertices, kept as the boxes of runs of vertices, so
// that after a dent only the runs it moved are measured again. The box is the very one a
// pass over every vertex gives.
#pragma once

#include <vector>

#include "platform/math.h"
#include "platform/render.h"

namespace paw {

class BlockBounds {
 public:
  /// Measures every run of `positions`.
  void Build(const std::vector<Vec3>& positions);
  /// Becomes what `built` is, in this one's own room, with the room Build makes for moves.
  void CopyFrom(const BlockBounds& built);
  /// Vertex `index` changed position since the last Measure.
  void Moved(int index) {
    const size_t run = static_cast<size_t>(index) / kRun;
    if (index < 0 || run >= runs_.size() || stale_[run]) return;
    stale_[run] = 1;
    staleRuns_.push_back(static_cast<int>(run));
  }
  /// The box around `positions` (a zero box when there are none), as Mesh::RecalculateBounds
  /// works it out; `positions` are those of Build with the reported moves.
  Bounds Measure(const std::vector<Vec3>& positions);

 private:
  static constexpr int kRun = 32;
  struct Box {
    Vec3 lo, hi;
  };
  void MeasureRun(const std::vector<Vec3>& positions, size_t run);

  std::vector<Box> runs_;
  std::vector<char> stale_;
  std::vector<int> staleRuns_;
};

}  // namespace paw
