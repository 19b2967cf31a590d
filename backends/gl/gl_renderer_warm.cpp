// GlRenderer: warming up. A software renderer makes the machine code of a shader for each way
// it is drawn with (its target, blending, depth test, the textures it reads) the first time it
// is drawn that way, which cost the first frame of the game tens of milliseconds. Warm draws
// a triangle of one pixel each of the frame's ways before the first stage is shown.
#include <algorithm>
#include <iterator>

#include "backends/gl/gl_renderer.h"

namespace paw {

void GlRenderer::Warm(int width, int height) {
  ResizeTargets(std::max(width, 1), std::max(height, 1));
  // A triangle laid out as the mesh cache lays out every mesh: position and normal.
  const float vertices[] = {-1, -1, 0.5f, 0, 0, -1, 1, -1, 0.5f, 0, 0, -1, -1, 1, 0.5f, 0, 0, -1};
  const GLuint indices[] = {0, 1, 2};
  GlMeshCache::Entry triangle;
  glGenVertexArrays(1, &triangle.vao);
  glGenBuffers(1, &triangle.vbo);
  glGenBuffers(1, &triangle.ebo);
  GlMeshCache::Send(triangle, vertices, std::size(vertices), indices, std::size(indices));
  const GLuint vao = triangle.vao;

  // Only the corner pixel is touched; whatever the warm-up leaves is drawn over by the first
  // frame.
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, 0, 1, 1);
  shadows_->Warm(vao);
  glScissor(0, 0, 1, 1);
  SetFrameUniforms(View{});
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, shadows_->staticMap().texture);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadows_->dynamicMap().texture);
  glActiveTexture(GL_TEXTURE0);
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  auto drawLit = [&](int variant, bool seeThrough) {
    lit_[static_cast<size_t>(variant)].shader->Use();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    if (seeThrough) {
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
    } else {
      glDisable(GL_BLEND);
      glDepthMask(GL_TRUE);
    }
    glBindVertexArray(vao);
    glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  };
  // The kept picture's still meshes: opaque, the sun's share in alpha.
  stillLayer_->BeginRedraw(width_, height_, 0, 0, 0, 0);
  stillLayer_->Invalidate();
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, 0, 1, 1);
  for (int variant = 0; variant < kLitVariants; ++variant)
    if (variant & kSunInAlphaBit) drawLit(variant, false);
  // The scene's meshes, opaque and see-through, and the picture's passes after them.
  glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
  glViewport(0, 0, width_, height_);
  for (int variant = 0; variant < kLitVariants; ++variant)
    if (!(variant & kSunInAlphaBit))
      for (bool seeThrough : {false, true})
        drawLit(variant, seeThrough);
  glBindVertexArray(0);
  glDisable(GL_SCISSOR_TEST);
  stillLayer_->Warm(sceneFbo_, shadows_->dynamicMap().texture);
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, 0, 1, 1);
  glBindFramebuffer(GL_FRAMEBUFFER, stillLayer_->smoothedTarget());
  edgeFilter_->Apply(stillLayer_->colorTexture(), width_, height_);
  glBindFramebuffer(GL_FRAMEBUFFER, frameFbo_);
  edgeFilter_->Apply(sceneColor_, width_, height_);
  glDisable(GL_SCISSOR_TEST);
  stillLayer_->RestoreSmoothed(frameFbo_);

  pictureShown_ = false;  // what the warm-up left is no picture
  glDeleteBuffers(1, &triangle.ebo);
  glDeleteBuffers(1, &triangle.vbo);
  glDeleteVertexArrays(1, &triangle.vao);
  glBindFramebuffer(GL_FRAMEBUFFER, frameFbo_);
  glViewport(0, 0, width_, height_);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
}

}  // namespace paw
