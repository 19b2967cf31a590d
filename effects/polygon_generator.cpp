// PolygonGenerator: outline from the markers, triangles from the platform's triangulator,
// then a mesh with plain normals and bounds.
#include "effects/polygon_generator.h"

#include <memory>

#include "platform/render.h"
#include "platform/triangulator.h"

namespace paw {

// The markers' order becomes the order of the outline. A null marker is left out of both lists, so
// outline[i] and heights[i] stay the same marker's.
GameObject& PolygonGenerator::CreatePolygon(const std::vector<Ref<GameObject>>& markers) {
  std::vector<Vec2> outline;
  std::vector<float> heights;
  outline.reserve(markers.size());
  heights.reserve(markers.size());
  for (const Ref<GameObject>& marker : markers) {
    if (!marker) continue;
    const Vec3 p = marker->transform().position();
    // The triangulator works flat, seen along y, so the height is set aside here and put back when
    // the vertices are made.
    outline.push_back({p.x, p.z});
    heights.push_back(p.y);
  }

  std::vector<Vec3> vertices;
  vertices.reserve(outline.size());
  for (size_t i = 0; i < outline.size(); ++i)
    vertices.push_back({outline[i].x, heights[i], outline[i].y});

  auto mesh = std::make_shared<Mesh>();
  mesh->name = "Polygon";
  mesh->SetVertices(std::move(vertices));
  // The indices count outline points, which fit the mesh because its vertices were made in the
  // same order.
  mesh->SetTriangles(Triangulator::Triangulate(outline));
  mesh->RecalculateNormals();
  mesh->RecalculateBounds();

  GameObject& self = gameObject();
  self.AddComponent<MeshRenderer>();
  self.AddComponent<MeshFilter>().sharedMesh = std::move(mesh);
  return self;
}

}  // namespace paw
