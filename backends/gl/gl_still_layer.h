// GlStillLayer: the picture of what stands still, kept from frame to frame. While the view
// and everything still in it stay as they are, a frame starts from a copy of this picture
// (colour and depth) instead of drawing the background again; only what moves is drawn over
// it. The moving fighters' shadows fall on the kept picture in a pass of their own over the
// part of the screen their shadow map covers: each kept pixel holds, in its alpha, the share
// of its light that comes from the sun, which their shadow takes away. The layer also keeps
// its picture with the edges already smoothed, so that the edge filter need only go over
// the part of the screen that changed.
#pragma once

#include "backends/gl/gl_api.h"

#include <cstdint>

#include "backends/gl/gl_matrix.h"
#include "backends/gl/gl_screen_region.h"
#include "backends/gl/gl_shader.h"
#include "backends/gl/gl_shadow_maps.h"
#include "backends/gl/gl_viewport.h"

namespace paw {

class GlStillLayer {
 public:
  GlStillLayer();
  ~GlStillLayer();
  GlStillLayer(const GlStillLayer&) = delete;
  GlStillLayer& operator=(const GlStillLayer&) = delete;

  /// Whether the kept picture was drawn for `view` (everything about the camera, light and
  /// picture size that its pixels depend on) and nothing still has changed since.
  bool UpToDate(std::uint64_t view) const { return valid_ && view_ == view; }
  /// Binds the layer's own target of `width` x `height`, cleared to `background` with no
  /// sun in it, for the still meshes to be drawn into for `view`.
  void BeginRedraw(int width, int height, float r, float g, float b, std::uint64_t view);
  /// Binds the layer's target again, as it was left, for more still meshes to be drawn into.
  void ContinueRedraw() const;
  /// Forgets the kept picture.
  void Invalidate() { valid_ = false; }
  /// Copies the kept picture into `target` (bound afterwards) and lays the moving casters'
  /// shadows on it: `viewProj` is the camera's, `moving` the moving casters' map (none when
  /// off). `shaded` is set to the pixels the shadows may have changed: only those are gone
  /// over.
  void Restore(GLuint target, const GlMatrix& viewProj, const GlShadowMaps::Map& moving,
               GlScreenRegion& shaded);
  /// Copies the (empty) kept picture into `target` and lays shadows from `shadowMap` on one
  /// pixel of it, as Restore does: the warm-up of the renderer's shaders.
  void Warm(GLuint target, GLuint shadowMap);
  /// The kept picture's colour (alpha: the sun's share), for the edge filter.
  GLuint colorTexture() const { return colorTexture_; }
  /// Where the smoothed kept picture is drawn, after a redraw.
  GLuint smoothedTarget() const { return smoothedFbo_; }
  /// Copies the smoothed kept picture into `target`.
  void RestoreSmoothed(GLuint target) const;

  int redraws() const { return redraws_; }

 private:
  void Resize(int width, int height);
  /// Copies the kept picture, colour and depth, into `target` and binds it.
  void Copy(GLuint target) const;
  /// Lays the shadows of `shadowMap` (seen through `shadowViewProj`) on the copied picture
  /// over `region`.
  void Shade(const GlMatrix& viewProj, const GlMatrix& shadowViewProj, GLuint shadowMap,
             const GlScreenRegion& region);
  void Free();

  GlShader shade_;
  GLint color_ = -1, depth_ = -1, inverseViewProj_ = -1, shadowViewProj_ = -1, map_ = -1,
        size_ = -1;
  GLuint fbo_ = 0, colorTexture_ = 0, depthTexture_ = 0, vao_ = 0;
  GLuint smoothedFbo_ = 0, smoothedTexture_ = 0;
  int width_ = 0, height_ = 0;
  std::uint64_t view_ = 0;
  bool valid_ = false;
  int redraws_ = 0;
};

}  // namespace paw
