// VertexGrid: a uniform grid of a mesh's vertex indices by position, so that a dent finds the
// few vertices near its point without walking the whole mesh. Vertices that move are moved
// between cells, so the grid always holds the current positions.
#pragma once

#include <vector>

#include "platform/engine/object.h"
#include "platform/math.h"

namespace paw {

class VertexGrid {
 public:
  /// Cells over the box of `positions` (with some room around it), about four vertices to a
  /// cell. Vertices outside the box sit in its border cells.
  void Build(const std::vector<Vec3>& positions);
  /// Becomes what `built` is, in this one's own room, each cell with at least the room it
  /// has there.
  void CopyFrom(const VertexGrid& built);
  bool empty() const { return cells_.empty(); }
  /// Vertex `index` moved to `to`. Most moves of a dent stay within their cell.
  void Move(int index, const Vec3& to) {
    if (cells_.empty() || index < 0 || index >= static_cast<int>(cellOf_.size())) return;
    const int next = CellOf(to);
    if (next != cellOf_[static_cast<size_t>(index)]) MoveToCell(index, next);
  }
  /// Calls `visit(index)` for every vertex in the cells that overlap the box of half-size
  /// `radius` around `centre`: a superset of the vertices within `radius`.
  template <class Visit>
  void ForEachNear(Vec3 centre, float radius, Visit&& visit) const {
    if (cells_.empty()) return;
    int lo[3], hi[3];
    CellRange(centre, radius, lo, hi);
    for (int z = lo[2]; z <= hi[2]; ++z)
      for (int y = lo[1]; y <= hi[1]; ++y)
        for (int x = lo[0]; x <= hi[0]; ++x)
          for (int index : cells_[static_cast<size_t>(CellIndex(x, y, z))])
            visit(index);
  }

 private:
  int CellOf(const Vec3& p) const { return CellIndex(Axis(p.x, 0), Axis(p.y, 1), Axis(p.z, 2)); }
  int CellIndex(int x, int y, int z) const { return (z * dims_[1] + y) * dims_[0] + x; }
  void CellRange(Vec3 centre, float radius, int lo[3], int hi[3]) const;
  int Axis(float value, int axis) const {
    const float base = axis == 0 ? origin_.x : axis == 1 ? origin_.y : origin_.z;
    const float cell = (value - base) * inverseCell_;
    // Outside the box (or not a number): the border cell. Inside it the cell is not
    // negative, so the conversion's truncation is the floor.
    if (!(cell >= 0)) return 0;
    if (cell >= static_cast<float>(dims_[axis] - 1)) return dims_[axis] - 1;
    return static_cast<int>(cell);
  }
  void MoveToCell(int index, int cell);

  Vec3 origin_;
  float inverseCell_ = 1;
  int dims_[3] = {0, 0, 0};
  // A soft prop's grid has a list for each of hundreds of cells, made anew at every stage
  // load: they take their room from the objects' pool, where the last load's lists left it.
  std::vector<ObjectVector<int>> cells_;
  std::vector<int> cellOf_, slotOf_;  // per vertex: its cell and its place in that cell
};

}  // namespace paw
