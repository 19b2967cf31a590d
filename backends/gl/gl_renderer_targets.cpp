// GlRenderer's targets: the scene and frame framebuffers, sized to the picture.
#include <stdexcept>

#include "backends/gl/gl_renderer.h"
#include "backends/gl/gl_targets.h"

namespace paw {

// Keeps two framebuffers of the picture's size, each with its own colour texture, sharing one
// depth buffer. ResizeTargets frees the old set before making the next; zeroing the names lets
// FreeTargets run again with nothing made, since OpenGL ignores the name 0 in deletes.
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
  // An unchanged size keeps the targets and what they hold; testing frameFbo_ still gets them
  // built when there are none.
  if (width == width_ && height == height_ && frameFbo_) return;
  FreeTargets();
  width_ = width;
  height_ = height;
  // The new textures hold no picture yet, so until this is set again Hold clears the frame to
  // black.
  pictureShown_ = false;
  // One depth buffer for both: the scene is drawn into either target, the filter needs none.
  glGenRenderbuffers(1, &sceneDepth_);
  glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  sceneColor_ = MakeTargetTexture(width, height, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_LINEAR);
  frameColor_ = MakeTargetTexture(width, height, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_LINEAR);
  sceneFbo_ = MakeTarget(sceneColor_, sceneDepth_);
  frameFbo_ = MakeTarget(frameColor_, sceneDepth_);
  // MakeTarget leaves its framebuffer bound.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace paw
