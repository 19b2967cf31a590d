// GlRenderer: a shadow pass from the light, a main pass into a multisampled target, and a
// resolve into the frame target. Colours in materials are sRGB as a designer picks them;
// the shader lights in linear space and encodes sRGB on the way out.
#include "backends/gl/gl_renderer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "platform/engine/game_object.h"

namespace paw {

namespace {

const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform float uNormalOffset;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vLightPos;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = normalize(uNormalMatrix * aNormal);
  // Looked up a little off the surface, so a face never shadows itself.
  vLightPos = uLightViewProj * vec4(world.xyz + vNormal * uNormalOffset, 1.0);
  gl_Position = uViewProj * world;
}
)";

const char* kLitFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec4 vLightPos;
uniform vec4 uColor;
uniform float uSmoothness;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform sampler2DShadow uShadowMap;
uniform int uShadowsOn;
uniform float uShadowTexel;
out vec4 fragColor;

vec3 ToLinear(vec3 c) {
  return mix(c / 12.92, pow((c + 0.055) / 1.055, vec3(2.4)), step(0.04045, c));
}
vec3 ToSrgb(vec3 c) {
  c = clamp(c, 0.0, 1.0);
  return mix(c * 12.92, 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055, step(0.0031308, c));
}
float Lit() {
  if (uShadowsOn == 0) return 1.0;
  vec3 p = vLightPos.xyz / vLightPos.w * 0.5 + 0.5;
  if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
  float sum = 0.0;
  for (int x = -1; x <= 1; ++x)
    for (int y = -1; y <= 1; ++y)
      sum += texture(uShadowMap, vec3(p.xy + vec2(x, y) * uShadowTexel, p.z - 0.0005));
  return sum / 9.0;
}
void main() {
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  vec3 l = -uLightDir;
  vec3 v = normalize(uCameraPos - vWorld);
  vec3 albedo = ToLinear(uColor.rgb);
  float ndl = max(dot(n, l), 0.0);
  float lit = Lit() * ndl;
  // Sky above, a darker bounce from the ground below.
  vec3 ambient = ToLinear(uAmbient) * mix(0.6, 1.15, n.y * 0.5 + 0.5);
  float shininess = exp2(1.0 + 10.0 * uSmoothness);
  vec3 h = normalize(l + v);
  float specular = pow(max(dot(n, h), 0.0), shininess) * (shininess + 8.0) / 25.0 * 0.04;
  vec3 color = albedo * (ambient + uLightColor * lit) + uLightColor * specular * lit;
  fragColor = vec4(ToSrgb(color), uColor.a);
}
)";

const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * uModel * vec4(aPosition, 1.0); }
)";

const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

constexpr float kShadowDistance = 30;

Vec3 AbsScale(Vec3 s) {
  return {std::abs(s.x), std::abs(s.y), std::abs(s.z)};
}

struct Box {
  Vec3 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
          std::numeric_limits<float>::max()};
  Vec3 hi{-std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
          -std::numeric_limits<float>::max()};
  void Add(Vec3 p, float r = 0) {
    lo = {std::min(lo.x, p.x - r), std::min(lo.y, p.y - r), std::min(lo.z, p.z - r)};
    hi = {std::max(hi.x, p.x + r), std::max(hi.y, p.y + r), std::max(hi.z, p.z + r)};
  }
  bool empty() const { return lo.x > hi.x; }
};

void SetMatrix(GLint location, const GlMatrix& m) {
  glUniformMatrix4fv(location, 1, GL_FALSE, m.m.data());
}

}  // namespace

struct GlRenderer::DrawItem {
  const Renderer* renderer;
  std::shared_ptr<Mesh> mesh;
  GlMatrix model;
  std::array<float, 9> normalMatrix;
  Vec3 center;  // bounding sphere in world space
  float radius;
};

GlRenderer::GlRenderer() {
  if (epoxy_gl_version() < 33) throw std::runtime_error("OpenGL 3.3 is not available");
  lit_ = std::make_unique<GlShader>(kLitVertex, kLitFragment);
  depth_ = std::make_unique<GlShader>(kDepthVertex, kDepthFragment);
  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  samples_ = std::min(4, static_cast<int>(maxSamples));
  if (samples_ < 2) samples_ = 0;

  glGenFramebuffers(1, &shadowFbo_);
  glGenTextures(1, &shadowMap_);
  glBindTexture(GL_TEXTURE_2D, shadowMap_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize_, shadowSize_, 0,
               GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_, 0);
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

GlRenderer::~GlRenderer() {
  FreeTargets();
  glDeleteFramebuffers(1, &shadowFbo_);
  glDeleteTextures(1, &shadowMap_);
}

void GlRenderer::FreeTargets() {
  glDeleteFramebuffers(1, &msaaFbo_);
  glDeleteRenderbuffers(1, &msaaColor_);
  glDeleteRenderbuffers(1, &msaaDepth_);
  glDeleteFramebuffers(1, &frameFbo_);
  glDeleteTextures(1, &frameColor_);
  glDeleteRenderbuffers(1, &frameDepth_);
  msaaFbo_ = msaaColor_ = msaaDepth_ = frameFbo_ = frameColor_ = frameDepth_ = 0;
}

void GlRenderer::ResizeTargets(int width, int height) {
  if (width == width_ && height == height_ && frameFbo_) return;
  FreeTargets();
  width_ = width;
  height_ = height;
  glGenFramebuffers(1, &frameFbo_);
  glGenTextures(1, &frameColor_);
  glBindTexture(GL_TEXTURE_2D, frameColor_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glGenRenderbuffers(1, &frameDepth_);
  glBindRenderbuffer(GL_RENDERBUFFER, frameDepth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, frameFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, frameColor_, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, frameDepth_);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    throw std::runtime_error("the frame target cannot be made");
  if (samples_ > 0) {
    glGenFramebuffers(1, &msaaFbo_);
    glGenRenderbuffers(1, &msaaColor_);
    glBindRenderbuffer(GL_RENDERBUFFER, msaaColor_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_RGBA8, width, height);
    glGenRenderbuffers(1, &msaaDepth_);
    glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH_COMPONENT24, width,
                                     height);
    glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaaDepth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      // Multisampling is a nicety: without it the frame target is drawn into directly.
      glDeleteFramebuffers(1, &msaaFbo_);
      glDeleteRenderbuffers(1, &msaaColor_);
      glDeleteRenderbuffers(1, &msaaDepth_);
      msaaFbo_ = msaaColor_ = msaaDepth_ = 0;
      samples_ = 0;
    }
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

std::vector<GlRenderer::DrawItem> GlRenderer::Gather() const {
  std::vector<DrawItem> items;
  auto add = [&](const Renderer& r, const std::shared_ptr<Mesh>& mesh) {
    if (!r.isActiveAndEnabled() || !mesh || mesh->vertices().empty()) return;
    const Transform& t = r.transform();
    const Vec3 scale = t.lossyScale();
    const Quat rotation = t.rotation();
    DrawItem item{&r, mesh, GlMatrix::Model(t.position(), rotation, scale), {}, {}, 0};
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
    items.push_back(std::move(item));
  };
  for (MeshRenderer* r : FindObjectsOfType<MeshRenderer>())
    if (auto* filter = r->gameObject().GetComponent<MeshFilter>()) add(*r, filter->sharedMesh);
  for (SkinnedMeshRenderer* r : FindObjectsOfType<SkinnedMeshRenderer>())
    add(*r, r->sharedMesh);
  return items;
}

void GlRenderer::ShadowPass(const std::vector<DrawItem>& items, const Camera& camera,
                            const Light& light) {
  const Vec3 f = light.transform().forward().normalized();
  const Vec3 up0 = std::abs(f.y) > 0.99f ? Vec3{0, 0, 1} : Vec3::up();
  const Vec3 right = Cross(up0, f).normalized();
  const Vec3 up = Cross(f, right);
  const GlMatrix view = GlMatrix::View(Vec3::zero(), right, up, f);
  auto toLight = [&](Vec3 p) { return Vec3{Dot(p, right), Dot(p, up), Dot(p, f)}; };

  Box casters, everything;
  for (const DrawItem& item : items) {
    Vec3 c = toLight(item.center);
    everything.Add(c, item.radius);
    if (item.renderer->castShadows) casters.Add(c, item.radius);
  }
  // The part of the view that can show shadows: the frustum up to the shadow distance.
  Box slice;
  const float tanHalf = std::tan(camera.fieldOfView * 0.5f * 3.14159265f / 180.0f);
  const float aspect = static_cast<float>(width_) / static_cast<float>(height_);
  const Transform& ct = camera.transform();
  const float farEnd = std::min(camera.farClipPlane, kShadowDistance);
  for (float d : {camera.nearClipPlane, farEnd})
    for (float sx : {-1.f, 1.f})
      for (float sy : {-1.f, 1.f}) {
        Vec3 local{sx * tanHalf * aspect * d, sy * tanHalf * d, d};
        slice.Add(toLight(ct.position() + ct.rotation() * local));
      }
  shadowsOn_ = false;
  if (casters.empty()) return;
  const float x0 = std::max(casters.lo.x, slice.lo.x), x1 = std::min(casters.hi.x, slice.hi.x);
  const float y0 = std::max(casters.lo.y, slice.lo.y), y1 = std::min(casters.hi.y, slice.hi.y);
  if (x0 >= x1 || y0 >= y1) return;
  const float pad = 0.05f * std::max(x1 - x0, y1 - y0);
  const GlMatrix projection = GlMatrix::Orthographic(x0 - pad, x1 + pad, y0 - pad, y1 + pad,
                                                     everything.lo.z - 1, everything.hi.z + 1);
  lightViewProj_ = projection * view;
  shadowsOn_ = true;

  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glViewport(0, 0, shadowSize_, shadowSize_);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 3.0f);
  depth_->Use();
  SetMatrix(depth_->Uniform("uLightViewProj"), lightViewProj_);
  const GLint model = depth_->Uniform("uModel");
  for (const DrawItem& item : items) {
    if (!item.renderer->castShadows) continue;
    const auto& entry = meshes_.Get(item.mesh);
    SetMatrix(model, item.model);
    glBindVertexArray(entry.vao);
    for (auto [first, count] : entry.subMeshes)
      glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                     reinterpret_cast<const void*>(static_cast<size_t>(first) * sizeof(GLuint)));
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  // The world size of one shadow texel sets how far off the surface the lookup goes.
  lit_->Use();
  glUniform1f(
      lit_->Uniform("uNormalOffset"),
      1.5f * std::max(x1 - x0 + 2 * pad, y1 - y0 + 2 * pad) / static_cast<float>(shadowSize_));
}

void GlRenderer::MainPass(const std::vector<DrawItem>& items, const Camera& camera,
                          const Light* light) {
  const Transform& ct = camera.transform();
  const float aspect = static_cast<float>(width_) / static_cast<float>(height_);
  const GlMatrix viewProj =
      GlMatrix::Perspective(camera.fieldOfView, aspect, camera.nearClipPlane, camera.farClipPlane) *
      GlMatrix::View(ct.position(), ct.right(), ct.up(), ct.forward());

  // Frustum planes (Gribb and Hartmann) to leave out what the camera cannot see.
  std::array<std::array<float, 4>, 6> planes;
  for (int i = 0; i < 3; ++i)
    for (int s = 0; s < 2; ++s) {
      auto& p = planes[static_cast<size_t>(i * 2 + s)];
      const float sign = s == 0 ? 1.f : -1.f;
      for (int c = 0; c < 4; ++c)
        p[static_cast<size_t>(c)] = viewProj.at(3, c) + sign * viewProj.at(i, c);
      const float len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
      for (float& v : p)
        v /= len;
    }
  auto visible = [&](const DrawItem& item) {
    for (const auto& p : planes)
      if (p[0] * item.center.x + p[1] * item.center.y + p[2] * item.center.z + p[3] < -item.radius)
        return false;
    return true;
  };

  lit_->Use();
  SetMatrix(lit_->Uniform("uViewProj"), viewProj);
  SetMatrix(lit_->Uniform("uLightViewProj"), lightViewProj_);
  const Vec3 cam = ct.position();
  glUniform3f(lit_->Uniform("uCameraPos"), cam.x, cam.y, cam.z);
  Vec3 dir = Vec3{0.3f, -1, 0.45f}.normalized();
  Color lightColor = Color::white(), ambient{0.35f, 0.37f, 0.42f, 1};
  float intensity = 1;
  if (light) {
    dir = light->transform().forward().normalized();
    lightColor = light->color;
    ambient = light->ambient;
    intensity = light->intensity;
  }
  glUniform3f(lit_->Uniform("uLightDir"), dir.x, dir.y, dir.z);
  // The light's colour is picked as sRGB too; squaring is close enough for a tint.
  glUniform3f(lit_->Uniform("uLightColor"), lightColor.r * lightColor.r * intensity,
              lightColor.g * lightColor.g * intensity, lightColor.b * lightColor.b * intensity);
  glUniform3f(lit_->Uniform("uAmbient"), ambient.r, ambient.g, ambient.b);
  glUniform1i(lit_->Uniform("uShadowsOn"), shadowsOn_ ? 1 : 0);
  glUniform1f(lit_->Uniform("uShadowTexel"), 1.0f / static_cast<float>(shadowSize_));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, shadowMap_);
  glUniform1i(lit_->Uniform("uShadowMap"), 0);
  const GLint model = lit_->Uniform("uModel"), normalMatrix = lit_->Uniform("uNormalMatrix");
  const GLint color = lit_->Uniform("uColor"), smoothness = lit_->Uniform("uSmoothness");

  struct Call {
    const DrawItem* item;
    const GlMeshCache::Entry* entry;
    int subMesh;
    const Material* material;
    float depth;
  };
  static const Material fallback = [] {
    Material m;
    m.color = {0.7f, 0.7f, 0.7f, 1};
    return m;
  }();
  std::vector<Call> opaque, transparent;
  lastDrawCount_ = 0;
  for (const DrawItem& item : items) {
    if (!visible(item)) continue;
    ++lastDrawCount_;
    const auto& entry = meshes_.Get(item.mesh);
    const auto& slots = item.renderer->sharedMaterials;
    for (int s = 0; s < static_cast<int>(entry.subMeshes.size()); ++s) {
      // A sub-mesh past the last slot takes the last material.
      const Material* m =
          slots.empty() ? nullptr : slots[std::min(static_cast<size_t>(s), slots.size() - 1)].get();
      if (!m) m = &fallback;
      if (m->color.a <= 0) continue;
      Call call{&item, &entry, s, m, Dot(item.center - cam, ct.forward())};
      (m->color.a < 0.999f ? transparent : opaque).push_back(call);
    }
  }
  std::sort(transparent.begin(), transparent.end(),
            [](const Call& a, const Call& b) { return a.depth > b.depth; });
  auto draw = [&](const Call& c) {
    SetMatrix(model, c.item->model);
    glUniformMatrix3fv(normalMatrix, 1, GL_FALSE, c.item->normalMatrix.data());
    glUniform4f(color, c.material->color.r, c.material->color.g, c.material->color.b,
                c.material->color.a);
    glUniform1f(smoothness, c.material->smoothness);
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
  for (const Call& c : opaque)
    draw(c);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  for (const Call& c : transparent)
    draw(c);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

void GlRenderer::DrawScene(int width, int height) {
  ResizeTargets(std::max(width, 1), std::max(height, 1));
  const Camera* camera = Camera::current();
  const Light* light = nullptr;
  for (Light* l : FindObjectsOfType<Light>())
    if (l->isActiveAndEnabled()) {
      light = l;
      break;
    }
  std::vector<DrawItem> items;
  shadowsOn_ = false;
  if (camera) {
    items = Gather();
    if (light && light->shadows) ShadowPass(items, *camera, *light);
  }

  glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo_ ? msaaFbo_ : frameFbo_);
  glViewport(0, 0, width_, height_);
  const Color bg = camera ? camera->backgroundColor : Color::black();
  glClearColor(bg.r, bg.g, bg.b, 1);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (camera) MainPass(items, *camera, light);
  if (msaaFbo_) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, frameFbo_);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
  }
  meshes_.Sweep();
  glBindFramebuffer(GL_FRAMEBUFFER, frameFbo_);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
}

std::vector<std::uint8_t> GlRenderer::ReadPixels() const {
  std::vector<std::uint8_t> pixels(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, frameFbo_);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // OpenGL's rows run bottom up.
  const size_t row = static_cast<size_t>(width_) * 4;
  for (int y = 0; y < height_ / 2; ++y)
    std::swap_ranges(
        pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * row),
        pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y + 1) * row),
        pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(height_ - 1 - y) * row));
  return pixels;
}

void GlRenderer::Present(int width, int height) const {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, frameFbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                    width == width_ && height == height_ ? GL_NEAREST : GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace paw
