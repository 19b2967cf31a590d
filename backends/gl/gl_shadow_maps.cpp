// GlShadowMaps: the still map keeps its box as long as the view's shadowed slice stays inside
// it (a small camera shake leaves it alone) and it is not much too big for it; the moving map
// is fitted afresh every frame.
#include "backends/gl/gl_shadow_maps.h"

#include <algorithm>
#include <cmath>

namespace paw {

namespace {

const char* kDepthVertex = R"(layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * uModel * vec4(aPosition, 1.0); }
)";

const char* kDepthFragment = R"(void main() {}
)";

/// How far the view's shadows reach, world units.
constexpr float kShadowDistance = 30;
/// How far beyond the moving casters (along the light) their shadows are drawn: past the
/// lowest of them to the ground, or down from a stand to the ground beside it.
constexpr float kMovingShadowReach = 1.5f;

GLuint MakeDepthTexture(int size) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_INT, nullptr);
  // Linear filtering with comparison: each lookup is already a 2 x 2 percentage-closer filter.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  return texture;
}

GLuint MakeDepthTarget(GLuint texture) {
  GLuint fbo = 0;
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return fbo;
}

}  // namespace

void GlShadowMaps::Box::Add(Vec3 p, float r) {
  lo = {std::min(lo.x, p.x - r), std::min(lo.y, p.y - r), std::min(lo.z, p.z - r)};
  hi = {std::max(hi.x, p.x + r), std::max(hi.y, p.y + r), std::max(hi.z, p.z + r)};
}

bool GlShadowMaps::Box::Contains(const Box& o) const {
  return o.lo.x >= lo.x && o.lo.y >= lo.y && o.lo.z >= lo.z && o.hi.x <= hi.x && o.hi.y <= hi.y &&
         o.hi.z <= hi.z;
}

GlShadowMaps::GlShadowMaps(int staticSize, int dynamicSize) : depth_(kDepthVertex, kDepthFragment) {
  depthModel_ = depth_.Uniform("uModel");
  depthViewProj_ = depth_.Uniform("uLightViewProj");
  static_.size = staticSize;
  dynamic_.size = dynamicSize;
  static_.texture = MakeDepthTexture(staticSize);
  dynamic_.texture = MakeDepthTexture(dynamicSize);
  staticFbo_ = MakeDepthTarget(static_.texture);
  dynamicFbo_ = MakeDepthTarget(dynamic_.texture);
}

GlShadowMaps::~GlShadowMaps() {
  glDeleteFramebuffers(1, &staticFbo_);
  glDeleteFramebuffers(1, &dynamicFbo_);
  glDeleteTextures(1, &static_.texture);
  glDeleteTextures(1, &dynamic_.texture);
}

GlMatrix GlShadowMaps::Fit(const Basis& basis, const Box& box, Map& map) {
  const GlMatrix view = GlMatrix::View(Vec3::zero(), basis.right, basis.up, basis.forward);
  const GlMatrix projection =
      GlMatrix::Orthographic(box.lo.x, box.hi.x, box.lo.y, box.hi.y, box.lo.z, box.hi.z);
  map.normalOffset =
      1.5f * std::max(box.hi.x - box.lo.x, box.hi.y - box.lo.y) / static_cast<float>(map.size);
  return projection * view;
}

void GlShadowMaps::Render(Map& map, GLuint fbo, const std::vector<Drawn>& drawn, bool still) {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glViewport(0, 0, map.size, map.size);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 3.0f);
  depth_.Use();
  glUniformMatrix4fv(depthViewProj_, 1, GL_FALSE, map.viewProj.m.data());
  for (const Drawn& c : drawn) {
    if (!c.renderer->castShadows || c.still != still) continue;
    glUniformMatrix4fv(depthModel_, 1, GL_FALSE, c.model->m.data());
    glBindVertexArray(c.buffers->vao);
    for (auto [first, count] : c.buffers->subMeshes)
      glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                     reinterpret_cast<const void*>(static_cast<size_t>(first) * sizeof(GLuint)));
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindVertexArray(0);
}

void GlShadowMaps::Warm(GLuint vao) {
  for (auto [map, fbo] : {std::pair{&static_, staticFbo_}, std::pair{&dynamic_, dynamicFbo_}}) {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, map->size, map->size);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    depth_.Use();
    glBindVertexArray(vao);
    glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr);
    glDisable(GL_POLYGON_OFFSET_FILL);
  }
  glBindVertexArray(0);
  staticValid_ = false;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlShadowMaps::Draw(const std::vector<Drawn>& drawn, bool stillCastersChanged,
                        const Camera& camera, float aspect, const Light& light) {
  Basis basis;
  basis.forward = light.transform().forward().normalized();
  const Vec3 up0 = std::abs(basis.forward.y) > 0.99f ? Vec3{0, 0, 1} : Vec3::up();
  basis.right = Cross(up0, basis.forward).normalized();
  basis.up = Cross(basis.forward, basis.right);

  bool stillChanged = stillCastersChanged;
  Box stillCasters, movingCasters, receivers;
  dynamicCount_ = 0;
  for (const Drawn& d : drawn) {
    const Vec3 c = basis.ToLight(d.center);
    receivers.Add(c, d.radius);
    if (!d.renderer->castShadows) continue;
    (d.still ? stillCasters : movingCasters).Add(c, d.radius);
    if (!d.still) ++dynamicCount_;
  }

  // The part of the view that shows shadows: the frustum up to the shadow distance.
  Box slice;
  const float tanHalf = std::tan(camera.fieldOfView * 0.5f * 3.14159265f / 180.0f);
  const Transform& ct = camera.transform();
  const float farEnd = std::min(camera.farClipPlane, kShadowDistance);
  for (float d : {camera.nearClipPlane, farEnd})
    for (float sx : {-1.f, 1.f})
      for (float sy : {-1.f, 1.f})
        slice.Add(basis.ToLight(
            ct.position() + ct.rotation() * Vec3{sx * tanHalf * aspect * d, sy * tanHalf * d, d}));

  // What a map must cover: its casters where the view can show their shadows, from the
  // casters nearest the light to the farthest receiver.
  auto needed = [&](const Box& casterBox) {
    Box b;
    b.lo = {std::max(casterBox.lo.x, slice.lo.x), std::max(casterBox.lo.y, slice.lo.y),
            casterBox.lo.z};
    b.hi = {std::min(casterBox.hi.x, slice.hi.x), std::min(casterBox.hi.y, slice.hi.y),
            std::max(receivers.hi.z, casterBox.hi.z)};
    if (b.lo.x >= b.hi.x || b.lo.y >= b.hi.y) return Box{};
    return b;
  };

  const Box stillNeed = stillCasters.empty() ? Box{} : needed(stillCasters);
  if (stillNeed.empty()) {
    static_.on = false;
    staticValid_ = false;
  } else {
    const bool lightTurned = Dot(staticForward_, basis.forward) < 0.99999f;
    if (!staticValid_ || lightTurned || !staticBox_.Contains(stillNeed) ||
        stillNeed.Area() < 0.4f * staticBox_.Area()) {
      // Room to spare, so a shake or a small turn of the view keeps this box.
      const float pad =
          0.1f * std::max(stillNeed.hi.x - stillNeed.lo.x, stillNeed.hi.y - stillNeed.lo.y);
      const float depthPad = 0.1f * (stillNeed.hi.z - stillNeed.lo.z) + 1;
      staticBox_.lo = {stillNeed.lo.x - pad, stillNeed.lo.y - pad, stillNeed.lo.z - depthPad};
      staticBox_.hi = {stillNeed.hi.x + pad, stillNeed.hi.y + pad, stillNeed.hi.z + depthPad};
      staticForward_ = basis.forward;
      stillChanged = true;
    }
    if (stillChanged || !staticValid_) {
      static_.viewProj = Fit(basis, staticBox_, static_);
      Render(static_, staticFbo_, drawn, true);
      ++staticRedraws_;
    }
    staticValid_ = true;
    static_.on = true;
  }

  const Box movingNeed = movingCasters.empty() ? Box{} : needed(movingCasters);
  dynamic_.on = !movingNeed.empty();
  if (dynamic_.on) {
    Box box = movingNeed;
    const float pad = 0.05f * std::max(box.hi.x - box.lo.x, box.hi.y - box.lo.y) + 0.05f;
    box.lo = {box.lo.x - pad, box.lo.y - pad, box.lo.z - 0.5f};
    // A fighter's shadow reaches the ground it stands on and what is near, not the hills.
    box.hi = {box.hi.x + pad, box.hi.y + pad,
              std::min(box.hi.z, movingCasters.hi.z + kMovingShadowReach)};
    dynamic_.viewProj = Fit(basis, box, dynamic_);
    // Where the shadows can fall: each caster swept along the light to the map's far side,
    // a little wider for the map's texels and their filtering.
    dynamic_.sweeps.clear();
    for (const Drawn& d : drawn) {
      if (!d.renderer->castShadows || d.still) continue;
      const float depth = basis.ToLight(d.center).z;
      const Vec3 end = d.center + basis.forward * std::max(box.hi.z - (depth - d.radius), 0.0f);
      dynamic_.sweeps.push_back({d.center, end, d.radius + 2 * dynamic_.normalOffset});
    }
    Render(dynamic_, dynamicFbo_, drawn, false);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace paw
