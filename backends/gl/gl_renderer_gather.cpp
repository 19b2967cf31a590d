// GlRenderer: gathering the frame's meshes (every enabled renderer with a mesh), with their
// world matrices and bounding spheres, and whether each stands still.
#include <cmath>

#include "backends/gl/gl_renderer.h"
#include "backends/gl/gl_renderer_calls.h"
#include "platform/engine/game_object.h"

namespace paw {

namespace {
Vec3 AbsScale(Vec3 s) {
  return {std::abs(s.x), std::abs(s.y), std::abs(s.z)};
}

}  // namespace

void GlRenderer::Gather() {
  items_.clear();
  auto add = [this](const Renderer& r, const std::shared_ptr<Mesh>& mesh) {
    if (!mesh || mesh->vertices().empty()) return;
    const Transform& t = r.transform();
    const Vec3 scale = t.lossyScale();
    const Quat rotation = t.rotation();
    DrawItem& item = items_.emplace_back();
    item.renderer = &r;
    item.mesh = &mesh;
    item.model = GlMatrix::Model(t.position(), rotation, scale);
    auto inv = [](float s) { return std::abs(s) > 1e-12f ? 1 / s : 0.0f; };
    const Vec3 columns[3] = {rotation * Vec3{inv(scale.x), 0, 0},
                             rotation * Vec3{0, inv(scale.y), 0},
                             rotation * Vec3{0, 0, inv(scale.z)}};
    for (int c = 0; c < 3; ++c) {
      item.normalMatrix[static_cast<size_t>(c * 3)] = columns[c].x;
      item.normalMatrix[static_cast<size_t>(c * 3 + 1)] = columns[c].y;
      item.normalMatrix[static_cast<size_t>(c * 3 + 2)] = columns[c].z;
    }
    const Bounds& b = mesh->bounds();
    item.center = item.model.TransformPoint(b.center);
    item.radius = Scale(b.extents, AbsScale(scale)).magnitude();
  };
  using Add = decltype(add);
  // Visited in place: a list of the renderers would be made (and freed) every frame.
  detail::VisitComponentsOfType(
      MeshRenderer::staticType, false,
      [](Component& c, void* context) {
        auto& r = *detail::ComponentCast<MeshRenderer>(&c);
        if (r.enabled)
          if (auto* filter = r.gameObject().GetComponent<MeshFilter>())
            (*static_cast<Add*>(context))(r, filter->sharedMesh);
        return true;
      },
      &add);
  detail::VisitComponentsOfType(
      SkinnedMeshRenderer::staticType, false,
      [](Component& c, void* context) {
        auto& r = *detail::ComponentCast<SkinnedMeshRenderer>(&c);
        if (r.enabled) (*static_cast<Add*>(context))(r, r.sharedMesh);
        return true;
      },
      &add);

  // A frame most of whose renderers are new opens a new picture (a stage just loaded).
  size_t unknown = 0;
  for (const DrawItem& item : items_)
    unknown += motion_.Knows(*item.renderer) ? 0 : 1;
  motion_.Begin(unknown * 2 > items_.size());
  drawn_.clear();
  for (const DrawItem& item : items_)
    drawn_.push_back({item.renderer, item.mesh->get(), &meshes_.Get(*item.mesh), &item.model,
                      item.center, item.radius,
                      motion_.Track(*item.renderer, **item.mesh, item.model)});
  motion_.End();
}

}  // namespace paw
