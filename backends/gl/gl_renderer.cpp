// GlRenderer: the shadow maps from the light; the scene, either drawn whole or started from
// the kept picture of what stands still with only what moves drawn over it; and the edge
// filter from there into the frame target. Colours in materials are sRGB as a designer picks
// them; they are turned linear once per draw, the shader lights in linear space and encodes
// sRGB on the way out. On a software renderer the costs are the vertices (on the calling
// thread) and the pixels shaded, so still meshes are not drawn again while they stay still,
// opaque meshes are drawn nearest first (hidden pixels then fail the depth test before
// shading), and a mesh is drawn by a program that reads only the shadow maps that reach it.
#include "backends/gl/gl_renderer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "backends/gl/float_bits.h"
#include "backends/gl/gl_targets.h"
#include "platform/engine/game_object.h"

namespace paw {

namespace {

const char* kLitVertex = R"(layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
uniform mat4 uStaticViewProj;
uniform mat4 uDynamicViewProj;
uniform float uStaticOffset;
uniform float uDynamicOffset;
out vec3 vWorld;
out vec3 vNormal;
out vec3 vStaticPos;
out vec3 vDynamicPos;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = normalize(uNormalMatrix * aNormal);
  // Looked up a little off the surface, so a face never shadows itself.
  vStaticPos = (uStaticViewProj * vec4(world.xyz + vNormal * uStaticOffset, 1.0)).xyz * 0.5 + 0.5;
  vDynamicPos = (uDynamicViewProj * vec4(world.xyz + vNormal * uDynamicOffset, 1.0)).xyz * 0.5 + 0.5;
  gl_Position = uViewProj * world;
}
)";

// Compiled four times, with and without each shadow map: a software renderer pays for a
// texture read in every pixel of a draw, also where a condition would skip it, so a mesh
// out of a map's reach is drawn by a program that does not read that map.
const char* kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec3 vStaticPos;
in vec3 vDynamicPos;
uniform vec4 uColor;
uniform vec4 uOverlay;
uniform float uShininess;
uniform float uSpecular;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform sampler2DShadow uStaticMap;
uniform sampler2DShadow uDynamicMap;
out vec4 fragColor;

// Linear to sRGB from three square roots (Ian Taylor's fit), much cheaper than the exact
// power and within half a step of 255 of it.
vec3 ToSrgb(vec3 c) {
  vec3 s1 = sqrt(clamp(c, 0.0, 1.0));
  vec3 s2 = sqrt(s1);
  vec3 s3 = sqrt(s2);
  return clamp(0.585122381 * s1 + 0.783140355 * s2 - 0.368262736 * s3, 0.0, 1.0);
}
// One filtered read: the comparison with linear filtering is a 2 x 2 percentage-closer
// filter, soft enough at these map sizes. Outside the map nothing is shadowed.
float Shadow(sampler2DShadow map, vec3 p) {
  float inside = step(0.0, p.x) * step(p.x, 1.0) * step(0.0, p.y) * step(p.y, 1.0) * step(p.z, 1.0);
  return mix(1.0, texture(map, vec3(clamp(p.xy, 0.0, 1.0), p.z - 0.0005)), inside);
}
void main() {
  vec3 n = vNormal * inversesqrt(dot(vNormal, vNormal));
  if (!gl_FrontFacing) n = -n;
  vec3 l = -uLightDir;
  vec3 toEye = uCameraPos - vWorld;
  vec3 v = toEye * inversesqrt(dot(toEye, toEye));
  float lit = max(dot(n, l), 0.0);
#ifdef STATIC_MAP
  lit *= Shadow(uStaticMap, vStaticPos);
#endif
#ifdef DYNAMIC_MAP
  lit *= Shadow(uDynamicMap, vDynamicPos);
#endif
  float sunShare = lit;
  // Sky above, a darker bounce from the ground below.
  vec3 ambient = uAmbient * (0.875 + 0.275 * n.y);
  vec3 h = l + v;
  float ndh = max(dot(n, h) * inversesqrt(dot(h, h)), 0.0);
  // Schlick's stand-in for pow(ndh, shininess): one division instead of a log and an exp.
  float specular = ndh / (uShininess - uShininess * ndh + ndh) * uSpecular;
  vec3 color = uColor.rgb * (ambient + uLightColor * lit) + uLightColor * specular * lit;
  color = mix(color, uOverlay.rgb, uOverlay.a);
#ifdef SUN_IN_ALPHA
  // For the kept picture of still meshes: how much of this pixel's light is the sun's, for a
  // moving shadow to take away later.
  const vec3 kLuma = vec3(0.2126, 0.7152, 0.0722);
  vec3 sun = (uColor.rgb + specular) * uLightColor * sunShare * (1.0 - uOverlay.a);
  fragColor = vec4(ToSrgb(color), clamp(dot(sun, kLuma) / max(dot(color, kLuma), 1e-4), 0.0, 1.0));
#else
  fragColor = vec4(ToSrgb(color), uColor.a);
#endif
}
)";

constexpr int kStaticShadowSize = 2048;
constexpr int kDynamicShadowSize = 1024;

Vec3 AbsScale(Vec3 s) {
  return {std::abs(s.x), std::abs(s.y), std::abs(s.z)};
}

float ToLinear(float c) {
  return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

void SetMatrix(GLint location, const GlMatrix& m) {
  glUniformMatrix4fv(location, 1, GL_FALSE, m.m.data());
}

}  // namespace

struct GlRenderer::DrawItem {
  const Renderer* renderer;
  const std::shared_ptr<Mesh>* mesh;
  GlMatrix model;
  std::array<float, 9> normalMatrix;
  Vec3 center;  // bounding sphere in world space
  float radius;
};

struct GlRenderer::Call {
  const DrawItem* item;
  const GlMeshCache::Entry* entry;
  int subMesh;
  const Material* material;
  float depth;
  int variant;  // which lit program: kStaticBit | kDynamicBit | kSunInAlphaBit
};

GlRenderer::GlRenderer() {
  if (!GlEs3Available()) throw std::runtime_error("OpenGL ES 3.0 is not available");
  for (int variant = 0; variant < kLitVariants; ++variant) {
    std::string fragment;
    if (variant & kStaticBit) fragment += "#define STATIC_MAP\n";
    if (variant & kDynamicBit) fragment += "#define DYNAMIC_MAP\n";
    if (variant & kSunInAlphaBit) fragment += "#define SUN_IN_ALPHA\n";
    fragment += kLitFragment;
    LitProgram& p = lit_[static_cast<size_t>(variant)];
    p.shader = std::make_unique<GlShader>(kLitVertex, fragment.c_str());
    GlShader& s = *p.shader;
    p.u = {s.Uniform("uModel"),          s.Uniform("uNormalMatrix"),    s.Uniform("uViewProj"),
           s.Uniform("uStaticViewProj"), s.Uniform("uDynamicViewProj"), s.Uniform("uStaticOffset"),
           s.Uniform("uDynamicOffset"),  s.Uniform("uColor"),           s.Uniform("uOverlay"),
           s.Uniform("uShininess"),      s.Uniform("uSpecular"),        s.Uniform("uLightDir"),
           s.Uniform("uLightColor"),     s.Uniform("uAmbient"),         s.Uniform("uCameraPos"),
           s.Uniform("uStaticMap"),      s.Uniform("uDynamicMap")};
  }
  shadows_ = std::make_unique<GlShadowMaps>(kStaticShadowSize, kDynamicShadowSize);
  edgeFilter_ = std::make_unique<GlEdgeFilter>();
  stillLayer_ = std::make_unique<GlStillLayer>();
}

GlRenderer::~GlRenderer() {
  FreeTargets();
}

void GlRenderer::FreeTargets() {
  glDeleteFramebuffers(1, &sceneFbo_);
  glDeleteTextures(1, &sceneColor_);
  glDeleteRenderbuffers(1, &sceneDepth_);
  glDeleteFramebuffers(1, &frameFbo_);
  glDeleteTextures(1, &frameColor_);
  sceneFbo_ = sceneColor_ = sceneDepth_ = frameFbo_ = frameColor_ = 0;
}

namespace {
GLuint MakeTarget(GLuint color, GLuint depth) {
  GLuint fbo = 0;
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    throw std::runtime_error("the frame target cannot be made");
  return fbo;
}
}  // namespace

void GlRenderer::ResizeTargets(int width, int height) {
  if (width == width_ && height == height_ && frameFbo_) return;
  FreeTargets();
  width_ = width;
  height_ = height;
  // One depth buffer for both: the scene is drawn into either target, the filter needs none.
  glGenRenderbuffers(1, &sceneDepth_);
  glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  sceneColor_ = MakeTargetTexture(width, height, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_LINEAR);
  frameColor_ = MakeTargetTexture(width, height, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_LINEAR);
  sceneFbo_ = MakeTarget(sceneColor_, sceneDepth_);
  frameFbo_ = MakeTarget(frameColor_, sceneDepth_);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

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

  motion_.Begin();
  drawn_.clear();
  for (const DrawItem& item : items_)
    drawn_.push_back({item.renderer, item.mesh->get(), &meshes_.Get(*item.mesh), &item.model,
                      item.center, item.radius,
                      motion_.Track(*item.renderer, **item.mesh, item.model)});
  motion_.End();
}

GlRenderer::View GlRenderer::ViewOf(const Camera& camera, const Light* light) const {
  View v;
  const Transform& ct = camera.transform();
  const float aspect = static_cast<float>(width_) / static_cast<float>(height_);
  v.viewProj =
      GlMatrix::Perspective(camera.fieldOfView, aspect, camera.nearClipPlane, camera.farClipPlane) *
      GlMatrix::View(ct.position(), ct.right(), ct.up(), ct.forward());
  v.focalY = 1.0f / std::tan(camera.fieldOfView * 0.5f * 3.14159265f / 180.0f);
  v.focalX = v.focalY / aspect;
  v.eye = ct.position();
  v.forward = ct.forward();
  v.background = camera.backgroundColor;
  v.lightDir = Vec3{0.3f, -1, 0.45f}.normalized();
  if (light) {
    v.lightDir = light->transform().forward().normalized();
    v.lightColor = light->color;
    v.ambient = light->ambient;
    v.intensity = light->intensity;
  }
  // What the kept picture's pixels depend on besides the still meshes themselves.
  std::uint64_t key = 14695981039346656037ull;
  auto mix = [&key](float f) {
    key ^= FloatBits(f);
    key *= 1099511628211ull;
  };
  for (float f : v.viewProj.m)
    mix(f);
  for (float f :
       {v.lightDir.x, v.lightDir.y, v.lightDir.z, v.lightColor.r, v.lightColor.g, v.lightColor.b,
        v.ambient.r, v.ambient.g, v.ambient.b, v.intensity, v.background.r, v.background.g,
        v.background.b, static_cast<float>(width_), static_cast<float>(height_)})
    mix(f);
  for (float f : shadows_->staticMap().viewProj.m)
    mix(f);
  mix(shadows_->staticMap().on ? 1.f : 0.f);
  v.key = key;
  return v;
}

void GlRenderer::SetFrameUniforms(const View& v) {
  const GlShadowMaps::Map& still = shadows_->staticMap();
  const GlShadowMaps::Map& moving = shadows_->dynamicMap();
  for (LitProgram& p : lit_) {
    p.shader->Use();
    SetMatrix(p.u.viewProj, v.viewProj);
    SetMatrix(p.u.staticViewProj, still.viewProj);
    SetMatrix(p.u.dynamicViewProj, moving.viewProj);
    glUniform1f(p.u.staticOffset, still.normalOffset);
    glUniform1f(p.u.dynamicOffset, moving.normalOffset);
    glUniform1i(p.u.staticMap, 0);
    glUniform1i(p.u.dynamicMap, 1);
    glUniform3f(p.u.cameraPos, v.eye.x, v.eye.y, v.eye.z);
    glUniform3f(p.u.lightDir, v.lightDir.x, v.lightDir.y, v.lightDir.z);
    // The light's colour is picked as sRGB too; squaring is close enough for a tint.
    const Color& lc = v.lightColor;
    glUniform3f(p.u.lightColor, lc.r * lc.r * v.intensity, lc.g * lc.g * v.intensity,
                lc.b * lc.b * v.intensity);
    glUniform3f(p.u.ambient, ToLinear(v.ambient.r), ToLinear(v.ambient.g), ToLinear(v.ambient.b));
  }
}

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

void GlRenderer::DrawCalls() {
  // Bound here: the kept picture's pass uses these units for its own textures.
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, shadows_->staticMap().texture);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadows_->dynamicMap().texture);
  glActiveTexture(GL_TEXTURE0);
  int current = -1;
  auto draw = [&](const Call& c) {
    const LitProgram& p = lit_[static_cast<size_t>(c.variant)];
    if (c.variant != current) {
      p.shader->Use();
      current = c.variant;
    }
    SetMatrix(p.u.model, c.item->model);
    glUniformMatrix3fv(p.u.normalMatrix, 1, GL_FALSE, c.item->normalMatrix.data());
    const Color& mc = c.material->color;
    glUniform4f(p.u.color, ToLinear(mc.r), ToLinear(mc.g), ToLinear(mc.b), mc.a);
    const Color& o = c.item->renderer->overlayColor;
    glUniform4f(p.u.overlay, ToLinear(o.r), ToLinear(o.g), ToLinear(o.b),
                std::clamp(o.a, 0.f, 1.f));
    // Blinn-Phong, its highlight tighter with smoothness and normalised so that it keeps
    // its energy.
    const float shininess = std::exp2(1.0f + 10.0f * c.material->smoothness);
    glUniform1f(p.u.shininess, shininess);
    glUniform1f(p.u.specular, (shininess + 8.0f) / 25.0f * 0.04f);
    glBindVertexArray(c.entry->vao);
    auto [first, count] = c.entry->subMeshes[static_cast<size_t>(c.subMesh)];
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<size_t>(first) * sizeof(GLuint)));
  };
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);
  glDisable(GL_BLEND);
  for (const Call& c : opaque_)
    draw(c);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  for (const Call& c : transparent_)
    draw(c);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

void GlRenderer::DrawScene(int width, int height) {
  ResizeTargets(std::max(width, 1), std::max(height, 1));
  const Camera* camera = Camera::current();
  const Light* light = nullptr;
  detail::VisitComponentsOfType(
      Light::staticType, false,
      [](Component& c, void* out) {
        if (!c.enabled) return true;
        *static_cast<const Light**>(out) = detail::ComponentCast<Light>(&c);
        return false;
      },
      &light);
  items_.clear();
  drawn_.clear();
  shadows_->Off();
  lastDrawCount_ = 0;
  const GLuint scene = antiAliasing_ ? sceneFbo_ : frameFbo_;
  Vec2 shake{};
  bool filtered = false;
  smoothedShare_ = 0;
  if (!camera) {
    stillLayer_->Invalidate();
    glBindFramebuffer(GL_FRAMEBUFFER, scene);
    glViewport(0, 0, width_, height_);
    glClearColor(0, 0, 0, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else {
    shake = camera->shakeOffset;
    Gather();
    if (light && light->shadows)
      shadows_->Draw(drawn_, motion_.stillCastersChanged(), *camera,
                     static_cast<float>(width_) / static_cast<float>(height_), *light);
    const View view = ViewOf(*camera, light);
    viewStillFrames_ = view.key == lastViewKey_ ? viewStillFrames_ + 1 : 0;
    lastViewKey_ = view.key;
    SetFrameUniforms(view);
    const Color& bg = view.background;
    // The kept picture serves once the view has stood still as long as a mesh must.
    const bool keep = keepStill_ && viewStillFrames_ >= GlMotionTracker::kSettleFrames;
    if (!keep) {
      stillLayer_->Invalidate();
      glBindFramebuffer(GL_FRAMEBUFFER, scene);
      glViewport(0, 0, width_, height_);
      glClearColor(bg.r, bg.g, bg.b, 1);
      glDepthMask(GL_TRUE);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      BuildCalls(view, Pass::All);
      DrawCalls();
    } else {
      const bool redraw = !stillLayer_->UpToDate(view.key) || motion_.stillChanged();
      if (redraw) {
        stillLayer_->BeginRedraw(width_, height_, bg.r, bg.g, bg.b, view.key);
        BuildCalls(view, Pass::Still);
        DrawCalls();
        if (antiAliasing_) {
          glBindFramebuffer(GL_FRAMEBUFFER, stillLayer_->smoothedTarget());
          glViewport(0, 0, width_, height_);
          edgeFilter_->Apply(stillLayer_->colorTexture(), width_, height_);
        }
      } else {
        BuildCalls(view, Pass::Still);  // counts what the kept picture shows
      }
      const GlShadowMaps::Map& moving = shadows_->dynamicMap();
      const GlViewport shaded =
          stillLayer_->Restore(scene, view.viewProj, moving.viewProj,
                               moving.on ? moving.texture : 0, moving.reachLo, moving.reachHi);
      BuildCalls(view, Pass::Moving);
      DrawCalls();
      if (antiAliasing_ && shake.x == 0 && shake.y == 0) {
        // Only what changed is smoothed again; the rest is the kept picture, smoothed once.
        // The margin covers the filter's reach along an edge.
        const GlViewport whole{0, 0, width_, height_};
        const GlViewport changed = shaded.United(MovingPixels(view)).Grown(6, whole);
        smoothedShare_ = static_cast<float>(changed.width) * static_cast<float>(changed.height) /
                         (static_cast<float>(width_) * static_cast<float>(height_));
        stillLayer_->RestoreSmoothed(frameFbo_);
        glViewport(0, 0, width_, height_);
        if (!changed.empty()) {
          glEnable(GL_SCISSOR_TEST);
          glScissor(changed.x, changed.y, changed.width, changed.height);
          edgeFilter_->Apply(sceneColor_, width_, height_);
          glDisable(GL_SCISSOR_TEST);
        }
        filtered = true;
      }
    }
  }
  if (antiAliasing_ && !filtered) {
    smoothedShare_ = 1;
    glBindFramebuffer(GL_FRAMEBUFFER, frameFbo_);
    glViewport(0, 0, width_, height_);
    edgeFilter_->Apply(sceneColor_, width_, height_, shake);
  }
  meshes_.Sweep();
  glBindFramebuffer(GL_FRAMEBUFFER, frameFbo_);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
}

GlViewport GlRenderer::MovingPixels(const View& v) const {
  const float fx = v.focalX, fy = v.focalY;
  GlViewport all;
  for (const Call* list : {opaque_.data(), transparent_.data()}) {
    const size_t n = list == opaque_.data() ? opaque_.size() : transparent_.size();
    for (size_t i = 0; i < n; ++i) {
      const DrawItem& item = *list[i].item;
      const Vec3 c = item.center;
      const float w = v.viewProj.at(3, 0) * c.x + v.viewProj.at(3, 1) * c.y +
                      v.viewProj.at(3, 2) * c.z + v.viewProj.at(3, 3);
      // A sphere around the eye may cover any part of the screen.
      if (w <= item.radius) return {0, 0, width_, height_};
      const Vec3 ndc = v.viewProj.TransformPoint(c);
      const float rx = fx * item.radius / (w - item.radius);
      const float ry = fy * item.radius / (w - item.radius);
      auto px = [](float n, int size) {
        return static_cast<int>(std::floor((n * 0.5f + 0.5f) * static_cast<float>(size)));
      };
      const int x0 = std::max(px(ndc.x - rx, width_), 0);
      const int x1 = std::min(px(ndc.x + rx, width_) + 1, width_);
      const int y0 = std::max(px(ndc.y - ry, height_), 0);
      const int y1 = std::min(px(ndc.y + ry, height_) + 1, height_);
      if (x0 < x1 && y0 < y1) all = all.United({x0, y0, x1 - x0, y1 - y0});
    }
  }
  return all;
}

namespace {
/// The bound read framebuffer's pixels, top row first and opaque (the frame's alpha held the
/// sun's share of the light).
std::vector<std::uint8_t> ReadBound(int width, int height) {
  std::vector<std::uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // OpenGL's rows run bottom up.
  const size_t row = static_cast<size_t>(width) * 4;
  for (int y = 0; y < height / 2; ++y)
    std::swap_ranges(
        pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * row),
        pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y + 1) * row),
        pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(height - 1 - y) * row));
  for (size_t i = 3; i < pixels.size(); i += 4)
    pixels[i] = 255;
  return pixels;
}
}  // namespace

std::vector<std::uint8_t> GlRenderer::ReadPixels() const {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, frameFbo_);
  return ReadBound(width_, height_);
}

std::vector<std::uint8_t> GlRenderer::ReadWindowPixels(int width, int height) const {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  return ReadBound(width, height);
}

void GlRenderer::Present(int width, int height) const {
  Present({0, 0, width, height}, width, height);
}

void GlRenderer::Present(GlViewport picture, int windowWidth, int windowHeight) const {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, frameFbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glViewport(0, 0, windowWidth, windowHeight);
  if (picture.x != 0 || picture.y != 0 || picture.width != windowWidth ||
      picture.height != windowHeight) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  const bool same = picture.width == width_ && picture.height == height_;
  glBlitFramebuffer(0, 0, width_, height_, picture.x, picture.y, picture.x + picture.width,
                    picture.y + picture.height, GL_COLOR_BUFFER_BIT, same ? GL_NEAREST : GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace paw
