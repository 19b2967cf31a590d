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

// Keeps one picture of the still meshes, colour and depth, in a framebuffer of its own and starts
// later frames from it. BeginRedraw sizes, clears and binds that framebuffer, and the caller then
// draws into it; Restore blits the result into the frame's target and has Shade darken the pixels
// a moving shadow can reach. Shade computes from the layer's own textures, so its target must be
// another framebuffer. BeginRedraw has to come before a copy, since it sets the size and makes the
// textures.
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

// No framebuffer is made here, because the size is not known until the first BeginRedraw. The
// vertex array stays empty but must exist, as the full-screen triangle gets its corners from
// gl_VertexID.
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

// GL ignores the name 0 in these deletes, so this works before the first Resize too. Zeroing the
// names afterwards keeps a second call from deleting names GL has given out again, and tells
// Resize to build.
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
  // Colour alone is enough here: RestoreSmoothed copies no depth.
  smoothedTexture_ = texture(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_LINEAR);
  glGenFramebuffers(1, &smoothedFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, smoothedFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, smoothedTexture_, 0);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    throw std::runtime_error("the still layer's target cannot be made");
  // The new textures hold no picture yet; BeginRedraw sets the flag again once it has cleared
  // them.
  valid_ = false;
}

void GlStillLayer::BeginRedraw(int width, int height, float r, float g, float b,
                               std::uint64_t view) {
  Resize(width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(0, 0, width_, height_);
  // Alpha 0 means no sunlight to take away, so a shadow over bare background computes keep = 1 - 0
  // * (1 - lit) = 1 and leaves it as it is.
  glClearColor(r, g, b, 0);
  // glClear skips the depth buffer while depth writes are off, so a mask left by an earlier pass
  // must be undone first.
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  view_ = view;
  valid_ = true;
  ++redraws_;
}

void GlStillLayer::ContinueRedraw() const {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(0, 0, width_, height_);
}

void GlStillLayer::RestoreSmoothed(GLuint target) const {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, smoothedFbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, target);
}

void GlStillLayer::Restore(GLuint target, const GlMatrix& viewProj, const GlShadowMaps::Map& moving,
                           GlScreenRegion& shaded) {
  Copy(target);
  shaded.Clear();
  if (!moving.on) return;
  // Only where a moving caster's shadow can fall can a pixel change: each caster's sweep
  // lies inside the box around the screen boxes of its two ends.
  for (const GlShadowMaps::Sweep& s : moving.sweeps)
    shaded.Add(
        GlScreenRegion::SphereOnScreen(viewProj, s.from, s.radius, width_, height_)
            .United(GlScreenRegion::SphereOnScreen(viewProj, s.to, s.radius, width_, height_)));
  Shade(viewProj, moving.viewProj, moving.texture, shaded);
}

void GlStillLayer::Warm(GLuint target, GLuint shadowMap) {
  Copy(target);
  GlScreenRegion corner;
  corner.Add({0, 0, 1, 1});
  Shade(GlMatrix::Identity(), GlMatrix::Identity(), shadowMap, corner);
}

// Depth goes along so that what moves can be hidden behind kept surfaces. A depth blit needs
// GL_NEAREST and the same depth format on both sides, so the depth buffer of `target` must match
// depthTexture_.
void GlStillLayer::Copy(GLuint target) const {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_,
                    GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, target);
  glViewport(0, 0, width_, height_);
}

// Each pixel is replaced, not multiplied: with a sun share of 0.6 and lit = 0.25, keep = 1 - 0.6 *
// 0.75 = 0.55 of the kept linear light. Nothing is read from the target, so rectangles of `region`
// that overlap do not darken a pixel twice.
void GlStillLayer::Shade(const GlMatrix& viewProj, const GlMatrix& shadowViewProj, GLuint shadowMap,
                         const GlScreenRegion& region) {
  if (region.empty()) return;
  // With the depth test off the triangle also writes no depth, so the copied depth survives for
  // the moving meshes.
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
  // This must be the camera the picture was drawn with, or the kept depths lead to wrong world
  // points.
  const GlMatrix inverse = viewProj.Inverse();
  glUniformMatrix4fv(inverseViewProj_, 1, GL_FALSE, inverse.m.data());
  glUniformMatrix4fv(shadowViewProj_, 1, GL_FALSE, shadowViewProj.m.data());
  glUniform2f(size_, static_cast<float>(width_), static_cast<float>(height_));
  glBindVertexArray(vao_);
  glEnable(GL_SCISSOR_TEST);
  for (const GlViewport& r : region) {
    glScissor(r.x, r.y, r.width, r.height);
    glDrawArrays(GL_TRIANGLES, 0, 3);
  }
  // Left on, the test would clip later draws and clears to the last rectangle.
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
}

}  // namespace paw
