// GlRenderer: culling. Which gathered meshes the camera sees and which shadow maps reach them,
// made into draw calls sorted for the depth test; and the screen boxes of what moves.
#include <algorithm>
#include <cmath>

#include "backends/gl/gl_renderer.h"
#include "backends/gl/gl_renderer_calls.h"

namespace paw {

void GlRenderer::BuildCalls(const View& v, Pass pass) {
  // Frustum planes (Gribb and Hartmann) to leave out what the camera cannot see.
  std::array<std::array<float, 4>, 6> planes;
  for (int i = 0; i < 3; ++i)
    for (int s = 0; s < 2; ++s) {
      auto& p = planes[static_cast<size_t>(i * 2 + s)];
      const float sign = s == 0 ? 1.f : -1.f;
      for (int c = 0; c < 4; ++c)
        p[static_cast<size_t>(c)] = v.viewProj.at(3, c) + sign * v.viewProj.at(i, c);
      const float len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
      for (float& x : p)
        x /= len;
    }
  auto visible = [&](const DrawItem& item) {
    for (const auto& p : planes)
      if (p[0] * item.center.x + p[1] * item.center.y + p[2] * item.center.z + p[3] < -item.radius)
        return false;
    return true;
  };
  // Which maps can shadow a mesh: those whose box its bounding sphere reaches into.
  auto reaches = [](const GlShadowMaps::Map& map, const DrawItem& item) {
    if (!map.on) return false;
    const Vec3 p = map.viewProj.TransformPoint(item.center);
    const GlMatrix& m = map.viewProj;
    const float rx = std::abs(m.at(0, 0)) + std::abs(m.at(0, 1)) + std::abs(m.at(0, 2));
    const float ry = std::abs(m.at(1, 0)) + std::abs(m.at(1, 1)) + std::abs(m.at(1, 2));
    const float rz = std::abs(m.at(2, 0)) + std::abs(m.at(2, 1)) + std::abs(m.at(2, 2));
    // Past the far side nothing of the map shadows it; nor nearer the light than all of it.
    return std::abs(p.x) <= 1 + rx * item.radius && std::abs(p.y) <= 1 + ry * item.radius &&
           std::abs(p.z) <= 1 + rz * item.radius;
  };
  static const Material fallback = [] {
    Material m;
    m.color = {0.7f, 0.7f, 0.7f, 1};
    return m;
  }();
  const GlShadowMaps::Map& still = shadows_->staticMap();
  const GlShadowMaps::Map& moving = shadows_->dynamicMap();
  opaque_.clear();
  transparent_.clear();
  for (size_t i = 0; i < items_.size(); ++i) {
    const DrawItem& item = items_[i];
    const bool isStill = drawn_[i].still;
    if (pass == Pass::Still && !isStill) continue;
    if (!visible(item)) continue;
    if (pass != Pass::Moving || !isStill) ++lastDrawCount_;
    const GlMeshCache::Entry& entry = *drawn_[i].buffers;
    // The kept picture has the moving casters' shadows laid on afterwards.
    int variant = reaches(still, item) ? kStaticBit : 0;
    if (pass == Pass::Still)
      variant |= kSunInAlphaBit;
    else if (reaches(moving, item))
      variant |= kDynamicBit;
    const auto& slots = item.renderer->sharedMaterials;
    for (int s = 0; s < static_cast<int>(entry.subMeshes.size()); ++s) {
      // A sub-mesh past the last slot takes the last material.
      const Material* m =
          slots.empty() ? nullptr : slots[std::min(static_cast<size_t>(s), slots.size() - 1)].get();
      if (!m) m = &fallback;
      if (m->color.a <= 0) continue;
      const bool seeThrough = m->color.a < 0.999f;
      // Still see-through meshes are drawn every frame, over what moves behind them.
      if (pass == Pass::Still && seeThrough) continue;
      if (pass == Pass::Moving && isStill && !seeThrough) continue;
      Call call{&item, &entry, s, m, Dot(item.center - v.eye, v.forward), variant};
      (seeThrough ? transparent_ : opaque_).push_back(call);
    }
  }
  // Nearest first, by the front of each bounding sphere, so that what lies behind is
  // rejected by the depth test before it is shaded.
  std::sort(opaque_.begin(), opaque_.end(), [](const Call& a, const Call& b) {
    return a.depth - a.item->radius < b.depth - b.item->radius;
  });
  std::sort(transparent_.begin(), transparent_.end(),
            [](const Call& a, const Call& b) { return a.depth > b.depth; });
}

void GlRenderer::AddMovingPixels(const View& v, GlScreenRegion& region) const {
  for (const std::vector<Call>* list : {&opaque_, &transparent_})
    for (const Call& call : *list)
      region.Add(GlScreenRegion::SphereOnScreen(v.viewProj, call.item->center, call.item->radius,
                                                width_, height_));
}

}  // namespace paw
