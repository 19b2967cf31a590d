// GlEdgeFilter: the fast approximate anti-aliasing of Timothy Lottes (FXAA, its small
// "console" form): the brightness of the four diagonal neighbours gives the direction along
// the edge; two and then four samples along it are blended, and the wider blend is kept
// unless it strays out of the neighbourhood's brightness range. Flat areas are passed through.
#include "backends/gl/gl_edge_filter.h"

#include "backends/gl/gl_targets.h"

#include <cmath>

namespace paw {

namespace {

const char* kFragment = R"(uniform sampler2D uSource;
uniform vec2 uTexel;
uniform ivec2 uShift;
out vec4 fragColor;
const vec3 kLuma = vec3(0.299, 0.587, 0.114);
void main() {
  // The neighbourhood is read texel by texel: unfiltered reads cost a software renderer a
  // quarter of filtered ones.
  ivec2 last = textureSize(uSource, 0) - 1;
  ivec2 at = clamp(ivec2(gl_FragCoord.xy) - uShift, ivec2(0), last);
  vec2 uv = (vec2(at) + 0.5) * uTexel;
  vec3 m = texelFetch(uSource, at, 0).rgb;
  float lumaNW = dot(texelFetch(uSource, clamp(at + ivec2(-1, -1), ivec2(0), last), 0).rgb, kLuma);
  float lumaNE = dot(texelFetch(uSource, clamp(at + ivec2(1, -1), ivec2(0), last), 0).rgb, kLuma);
  float lumaSW = dot(texelFetch(uSource, clamp(at + ivec2(-1, 1), ivec2(0), last), 0).rgb, kLuma);
  float lumaSE = dot(texelFetch(uSource, clamp(at + ivec2(1, 1), ivec2(0), last), 0).rgb, kLuma);
  float lumaM = dot(m, kLuma);
  float lumaMin = min(lumaM, min(min(lumaNW, lumaNE), min(lumaSW, lumaSE)));
  float lumaMax = max(lumaM, max(max(lumaNW, lumaNE), max(lumaSW, lumaSE)));
  vec2 dir = vec2(-((lumaNW + lumaNE) - (lumaSW + lumaSE)), (lumaNW + lumaSW) - (lumaNE + lumaSE));
  float reduce = max((lumaNW + lumaNE + lumaSW + lumaSE) * (0.25 / 8.0), 1.0 / 128.0);
  float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
  dir = clamp(dir * scale, vec2(-8.0), vec2(8.0)) * uTexel;
  vec3 a = 0.5 * (texture(uSource, uv + dir * (1.0 / 3.0 - 0.5)).rgb +
                  texture(uSource, uv + dir * (2.0 / 3.0 - 0.5)).rgb);
  vec3 b = a * 0.5 + 0.25 * (texture(uSource, uv - dir * 0.5).rgb +
                             texture(uSource, uv + dir * 0.5).rgb);
  float lumaB = dot(b, kLuma);
  vec3 filtered = (lumaB < lumaMin || lumaB > lumaMax) ? a : b;
  // Flat areas keep their own colour.
  bool edge = lumaMax - lumaMin >= max(0.05, lumaMax * 0.125);
  fragColor = vec4(edge ? filtered : m, 1.0);
}
)";

}  // namespace

GlEdgeFilter::GlEdgeFilter() : shader_(kFullScreenTriangleVertex, kFragment) {
  source_ = shader_.Uniform("uSource");
  texel_ = shader_.Uniform("uTexel");
  shift_ = shader_.Uniform("uShift");
  glGenVertexArrays(1, &vao_);
}

GlEdgeFilter::~GlEdgeFilter() {
  glDeleteVertexArrays(1, &vao_);
}

void GlEdgeFilter::Apply(GLuint source, int width, int height, Vec2 shift) {
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  shader_.Use();
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, source);
  glUniform1i(source_, 0);
  glUniform2f(texel_, 1.0f / static_cast<float>(width), 1.0f / static_cast<float>(height));
  // Whole pixels, so a still picture stays sharp while it shakes.
  glUniform2i(shift_, static_cast<int>(std::lround(shift.x * static_cast<float>(height))),
              static_cast<int>(std::lround(shift.y * static_cast<float>(height))));
  glBindVertexArray(vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
}

}  // namespace paw
