// GlRenderer: draws what the active camera sees with OpenGL 3.3 core: every active renderer
// in its view, lit by the scene's directional light and ambient, with shadows from a shadow
// map, lighting done in linear colour and written out as sRGB, multisampled when the driver
// offers it. It draws into a frame target of its own, which the widgets are drawn onto,
// which screenshots read and which is then shown in the window.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "backends/gl/gl_matrix.h"
#include "backends/gl/gl_mesh_cache.h"
#include "backends/gl/gl_shader.h"
#include "platform/render.h"

namespace paw {

class GlRenderer {
 public:
  /// Needs a current OpenGL 3.3 core context; throws std::runtime_error without one.
  GlRenderer();
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  /// Draws the scene into the frame target of `width` x `height` pixels and leaves that target
  /// bound, so the widgets can be drawn over it. With no camera the frame is black.
  void DrawScene(int width, int height);
  /// The frame target as RGBA bytes, top row first (as a PNG wants them).
  std::vector<std::uint8_t> ReadPixels() const;
  /// Copies the frame target to the window's framebuffer of `width` x `height` pixels.
  void Present(int width, int height) const;

  int samples() const { return samples_; }
  /// Renderers drawn in the last frame (after culling), for the benchmark.
  int lastDrawCount() const { return lastDrawCount_; }

 private:
  struct DrawItem;
  void ResizeTargets(int width, int height);
  void FreeTargets();
  std::vector<DrawItem> Gather() const;
  void ShadowPass(const std::vector<DrawItem>& items, const Camera& camera, const Light& light);
  void MainPass(const std::vector<DrawItem>& items, const Camera& camera, const Light* light);

  std::unique_ptr<GlShader> lit_, depth_;
  GlMeshCache meshes_;
  GLuint msaaFbo_ = 0, msaaColor_ = 0, msaaDepth_ = 0;
  GLuint frameFbo_ = 0, frameColor_ = 0, frameDepth_ = 0;
  GLuint shadowFbo_ = 0, shadowMap_ = 0;
  int width_ = 0, height_ = 0, samples_ = 0;
  int shadowSize_ = 2048;
  GlMatrix lightViewProj_ = GlMatrix::Identity();
  bool shadowsOn_ = false;
  int lastDrawCount_ = 0;
};

}  // namespace paw
