// GlRenderer: drawing. The frame's uniforms for every program, then the calls, opaque nearest
// first and see-through farthest first. Colours in materials are sRGB as a designer picks
// them; they are turned linear once per draw.
#include <algorithm>
#include <cmath>

#include "backends/gl/gl_renderer.h"
#include "backends/gl/gl_renderer_calls.h"

namespace paw {

namespace {
float ToLinear(float c) {
  return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

void SetMatrix(GLint location, const GlMatrix& m) {
  glUniformMatrix4fv(location, 1, GL_FALSE, m.m.data());
}

}  // namespace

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

void GlRenderer::DrawCalls(size_t first, size_t end) {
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
  end = std::min(end, opaque_.size());
  for (size_t i = first; i < end; ++i)
    draw(opaque_[i]);
  if (end < opaque_.size()) {
    glBindVertexArray(0);
    return;
  }
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  for (const Call& c : transparent_)
    draw(c);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

}  // namespace paw
