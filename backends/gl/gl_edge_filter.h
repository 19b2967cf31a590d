// GlEdgeFilter: anti-aliasing as a pass over the finished picture, in place of multisampling
// (which costs a software renderer about as much again as the whole picture): where the
// brightness steps sharply it blends along the edge, found from the 3 x 3 pixels around.
#pragma once

#include "backends/gl/gl_api.h"

#include "backends/gl/gl_shader.h"
#include "platform/math.h"

namespace paw {

class GlEdgeFilter {
 public:
  GlEdgeFilter();
  ~GlEdgeFilter();
  GlEdgeFilter(const GlEdgeFilter&) = delete;
  GlEdgeFilter& operator=(const GlEdgeFilter&) = delete;

  /// Draws `source` (a colour texture of `width` x `height`) filtered into the bound
  /// framebuffer's viewport, shifted by `shift` (fractions of the height; the edges repeat).
  void Apply(GLuint source, int width, int height, Vec2 shift = {});

 private:
  GlShader shader_;
  GLint source_ = -1, texel_ = -1, shift_ = -1;
  GLuint vao_ = 0;
};

}  // namespace paw
