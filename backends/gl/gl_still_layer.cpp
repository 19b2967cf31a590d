// GlStillLayer: the copy is a framebuffer blit (a plain memory copy for a software renderer);
// the shadow pass reads each kept pixel's depth back into the world and looks it up in the
// moving casters' map. Only still meshes are in the layer and none of them is in that map,
// so a kept surface can never shadow itself there.
#include "backends/gl/gl_still_layer.h"

#include "backends/gl/gl_targets.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

namespace paw {

namespace {

const char* kFragment = R"(uniform sampler2D uColor;
uniform sampler2D uDepth;
uniform mat4 uInverseViewProj;
uniform mat4 uShadowViewProj;
uniform sampler2DShadow uMap;
uniform vec2 uSize;
out vec4 fragColor;
// The cheap sRGB curves of the lit shader, both ways.
vec3 ToLinear(vec3 c) { return c * (c * (c * 0.305306011 + 0.682171111) + 0.012522878); }
vec3 ToSrgb(vec3 c) {
  vec3 s1 = sqrt(clamp(c, 0.0, 1.0));
  vec3 s2 = sqrt(s1);
  vec3 s3 = sqrt(s2);
  return clamp(0.585122381 * s1 + 0.783140355 * s2 - 0.368262736 * s3, 0.0, 1.0);
}
void main() {
  ivec2 at = ivec2(gl_FragCoord.xy);
  vec4 kept = texelFetch(uColor, at, 0);
  float depth = texelFetch(uDepth, at, 0).r;
  vec4 world = uInverseViewProj * vec4(gl_FragCoord.xy / uSize * 2.0 - 1.0, depth * 2.0 - 1.0, 1.0);
  vec3 p = (uShadowViewProj * vec4(world.xyz / world.w, 1.0)).xyz * 0.5 + 0.5;
  float inside = step(0.0, p.x) * step(p.x, 1.0) * step(0.0, p.y) * step(p.y, 1.0) * step(p.z, 1.0);
  float lit = mix(1.0, texture(uMap, vec3(clamp(p.xy, 0.0, 1.0), p.z - 0.0005)), inside);
  float keep = 1.0 - kept.a * (1.0 - lit);
  vec3 shaded = ToSrgb(ToLinear(kept.rgb) * keep);
  fragColor = vec4(keep < 0.999 ? shaded : kept.rgb, kept.a);
}
)";

}  // namespace

GlStillLayer::GlStillLayer() : shade_(kFullScreenTriangleVertex, kFragment) {
  color_ = shade_.Uniform("uColor");
  depth_ = shade_.Uniform("uDepth");
  inverseViewProj_ = shade_.Uniform("uInverseViewProj");
  shadowViewProj_ = shade_.Uniform("uShadowViewProj");
  map_ = shade_.Uniform("uMap");
  size_ = shade_.Uniform("uSize");
  glGenVertexArrays(1, &vao_);
}

GlStillLayer::~GlStillLayer() {
  Free();
  glDeleteVertexArrays(1, &vao_);
}

void GlStillLayer::Free() {
  glDeleteFramebuffers(1, &fbo_);
  glDeleteTextures(1, &colorTexture_);
  glDeleteTextures(1, &depthTexture_);
  glDeleteFramebuffers(1, &smoothedFbo_);
  glDeleteTextures(1, &smoothedTexture_);
  fbo_ = colorTexture_ = depthTexture_ = smoothedFbo_ = smoothedTexture_ = 0;
}

void GlStillLayer::Resize(int width, int height) {
  if (width == width_ && height == height_ && fbo_) return;
  Free();
  width_ = width;
  height_ = height;
  // Sampled as the scene's own colour is (the edge filter reads between pixels and must not
  // wrap round at the edges); the depth is only read pixel by pixel.
  auto texture = [&](GLint internal, GLenum format, GLenum type, GLint filter) {
    return MakeTargetTexture(width, height, internal, format, type, filter);
  };
  colorTexture_ = texture(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_LINEAR);
  depthTexture_ = texture(GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, GL_NEAREST);
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture_, 0);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depthTexture_, 0);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    throw std::runtime_error("the still layer's target cannot be made");
  smoothedTexture_ = texture(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_LINEAR);
  glGenFramebuffers(1, &smoothedFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, smoothedFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, smoothedTexture_, 0);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    throw std::runtime_error("the still layer's target cannot be made");
  valid_ = false;
}

void GlStillLayer::BeginRedraw(int width, int height, float r, float g, float b,
                               std::uint64_t view) {
  Resize(width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(0, 0, width_, height_);
  glClearColor(r, g, b, 0);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  view_ = view;
  valid_ = true;
  ++redraws_;
}

void GlStillLayer::RestoreSmoothed(GLuint target) const {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, smoothedFbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, target);
}

GlViewport GlStillLayer::Restore(GLuint target, const GlMatrix& viewProj,
                                 const GlMatrix& shadowViewProj, GLuint shadowMap, Vec3 reachLo,
                                 Vec3 reachHi) {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_,
                    GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, target);
  glViewport(0, 0, width_, height_);
  if (!shadowMap) return {};

  // Only the part of the screen where the moving casters' shadows can fall can change.
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  bool behind = false;
  for (float cx : {reachLo.x, reachHi.x})
    for (float cy : {reachLo.y, reachHi.y})
      for (float cz : {reachLo.z, reachHi.z}) {
        const Vec3 world{cx, cy, cz};
        const float w = viewProj.at(3, 0) * world.x + viewProj.at(3, 1) * world.y +
                        viewProj.at(3, 2) * world.z + viewProj.at(3, 3);
        if (w <= 1e-4f) {
          behind = true;
          continue;
        }
        const Vec3 ndc = viewProj.TransformPoint(world);
        x0 = std::min(x0, ndc.x);
        x1 = std::max(x1, ndc.x);
        y0 = std::min(y0, ndc.y);
        y1 = std::max(y1, ndc.y);
      }
  if (behind) x0 = y0 = -1, x1 = y1 = 1;
  auto pixel = [](float ndc, int size) {
    return std::clamp(static_cast<int>(std::floor((ndc * 0.5f + 0.5f) * static_cast<float>(size))),
                      0, size);
  };
  const int px0 = pixel(x0, width_), px1 = pixel(x1, width_) + 1;
  const int py0 = pixel(y0, height_), py1 = pixel(y1, height_) + 1;
  const GlViewport changed{px0, py0, std::min(px1, width_) - px0, std::min(py1, height_) - py0};
  if (changed.width <= 0 || changed.height <= 0) return {};
  glEnable(GL_SCISSOR_TEST);
  glScissor(changed.x, changed.y, changed.width, changed.height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  shade_.Use();
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, colorTexture_);
  glUniform1i(color_, 0);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, depthTexture_);
  glUniform1i(depth_, 1);
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D, shadowMap);
  glUniform1i(map_, 2);
  glActiveTexture(GL_TEXTURE0);
  const GlMatrix inverse = viewProj.Inverse();
  glUniformMatrix4fv(inverseViewProj_, 1, GL_FALSE, inverse.m.data());
  glUniformMatrix4fv(shadowViewProj_, 1, GL_FALSE, shadowViewProj.m.data());
  glUniform2f(size_, static_cast<float>(width_), static_cast<float>(height_));
  glBindVertexArray(vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glDisable(GL_SCISSOR_TEST);
  return changed;
}

}  // namespace paw
