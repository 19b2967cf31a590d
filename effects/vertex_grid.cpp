// VertexGrid: cell size from the mesh's box and vertex count, swap-removal on moves.
#include "effects/vertex_grid.h"

#include <algorithm>
#include <cmath>

namespace paw {

// Files vertex indices into a flat array of cells, with two tables beside it, so that
// cells_[cellOf_[i]][slotOf_[i]] == i for each vertex i. Build sizes the cells and fills all
// three; later Move hands a vertex that left its cell to MoveToCell, and ForEachNear walks the
// block of cells from CellRange. Before Build, or after one with no positions, both return at
// once.
void VertexGrid::Build(const std::vector<Vec3>& positions) {
  cells_.clear();
  cellOf_.assign(positions.size(), 0);
  slotOf_.assign(positions.size(), 0);
  if (positions.empty()) return;
  Vec3 lo = positions.front(), hi = positions.front();
  for (Vec3 p : positions) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  }
  const Vec3 size = hi - lo;
  const float largest = std::max({size.x, size.y, size.z, 1e-4f});
  // A cell for about four vertices, counting a flat axis as a hundredth of the largest one.
  const float volume = std::max(size.x, largest * 0.01f) * std::max(size.y, largest * 0.01f) *
                       std::max(size.z, largest * 0.01f);
  const float cells = std::max(1.0f, static_cast<float>(positions.size()) / 4.0f);
  // 1000 vertices in a 10 x 10 x 10 box give cbrt(1000 / 250), about 1.59. The lower bound of
  // largest / 256 limits an axis to about 257 cells.
  const float cell = std::max(std::cbrt(volume / cells), largest / 256.0f);
  inverseCell_ = 1.0f / cell;
  origin_ = lo;
  const float extent[3] = {size.x, size.y, size.z};
  for (int a = 0; a < 3; ++a)
    dims_[a] = std::max(1, static_cast<int>(std::ceil(extent[a] * inverseCell_)) + 1);
  cells_.resize(static_cast<size_t>(dims_[0]) * static_cast<size_t>(dims_[1]) *
                static_cast<size_t>(dims_[2]));
  for (size_t i = 0; i < positions.size(); ++i) {
    const int c = CellOf(positions[i]);
    auto& list = cells_[static_cast<size_t>(c)];
    cellOf_[i] = c;
    slotOf_[i] = static_cast<int>(list.size());
    list.push_back(static_cast<int>(i));
  }
}

void VertexGrid::CopyFrom(const VertexGrid& built) {
  if (&built == this) return;
  *this = built;
  // A copied list has only the room it needs; moves into a cell then find the room a built
  // cell has.
  for (size_t c = 0; c < cells_.size(); ++c)
    cells_[c].reserve(built.cells_[c].capacity());
}

// Axis clamps both ends, so the range stays valid and a box beyond the grid still reaches the
// border cells.
void VertexGrid::CellRange(Vec3 centre, float radius, int lo[3], int hi[3]) const {
  const float c[3] = {centre.x, centre.y, centre.z};
  for (int a = 0; a < 3; ++a) {
    lo[a] = Axis(c[a] - radius, a);
    hi[a] = Axis(c[a] + radius, a);
  }
}

void VertexGrid::MoveToCell(int index, int next) {
  const size_t i = static_cast<size_t>(index);
  const int current = cellOf_[i];
  auto& old = cells_[static_cast<size_t>(current)];
  const int slot = slotOf_[i];
  // The last index fills the hole: taking 9 out of [4, 9, 7] leaves [4, 7] with slotOf_[7] = 1.
  const int last = old.back();
  old[static_cast<size_t>(slot)] = last;
  slotOf_[static_cast<size_t>(last)] = slot;
  old.pop_back();
  auto& list = cells_[static_cast<size_t>(next)];
  cellOf_[i] = next;
  slotOf_[i] = static_cast<int>(list.size());
  list.push_back(index);
}

}  // namespace paw
