// PolygonGenerator: turns an ordered set of marker objects into an upward-facing polygon mesh
// on its own object: the markers' x and z give the outline, which is filled with triangles,
// and their heights become the vertices' heights. Scene code calls it with the markers.
#pragma once

#include <vector>

#include "platform/engine.h"

namespace paw {

class PolygonGenerator : public Behaviour<PolygonGenerator> {
 public:
  /// Builds the mesh from the markers (at least three, forming a simple outline in this
  /// order, either way round), adds a renderer and a mesh holder with it to this object and
  /// returns the object. The markers' world positions become local vertex positions, so the
  /// polygon lies on them when this object sits at the origin unrotated and unscaled.
  /// Markers already destroyed are left out.
  GameObject& CreatePolygon(const std::vector<Ref<GameObject>>& markers);
};

}  // namespace paw
