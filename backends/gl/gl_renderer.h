// GlRenderer: draws what the active camera sees with OpenGL ES 3.0: every active renderer
// in its view, lit by the scene's directional light and ambient, with shadows from the sun's
// shadow maps, lighting done in linear colour and written out as sRGB, its edges smoothed by
// a filter pass. It draws into a frame target of its own, which the widgets are drawn onto,
// which screenshots read and which is then shown in the window. A steady frame allocates
// nothing: the lists it fills are kept from frame to frame.
#pragma once

#include "backends/gl/gl_api.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "backends/gl/gl_edge_filter.h"
#include "backends/gl/gl_matrix.h"
#include "backends/gl/gl_mesh_cache.h"
#include "backends/gl/gl_motion_tracker.h"
#include "backends/gl/gl_screen_region.h"
#include "backends/gl/gl_shader.h"
#include "backends/gl/gl_shadow_maps.h"
#include "backends/gl/gl_still_layer.h"
#include "backends/gl/gl_viewport.h"
#include "platform/render.h"

namespace paw {

class GlRenderer {
 public:
  /// Needs a current OpenGL ES 3.0 context; throws std::runtime_error without one.
  GlRenderer();
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  /// Draws the scene into the frame target of `width` x `height` pixels and leaves that target
  /// bound, so the widgets can be drawn over it. With no camera the frame is black.
  void DrawScene(int width, int height);
  /// Draws once each way a frame of `width` x `height` draws, so that the software renderer's
  /// shaders are made before the first stage is shown, not in its first frame. Leaves the
  /// frame target bound, for the widget painter to warm up on.
  void Warm(int width, int height);
  /// The frame target as RGBA bytes, top row first (as a PNG wants them).
  std::vector<std::uint8_t> ReadPixels() const;
  /// The window's framebuffer of `width` x `height` as shown after Present, bars and all, in
  /// the same form.
  std::vector<std::uint8_t> ReadWindowPixels(int width, int height) const;
  /// Copies the frame target to the window's framebuffer of `width` x `height` pixels,
  /// stretched over all of it.
  void Present(int width, int height) const;
  /// Copies the frame target into `picture` of the window's framebuffer of `windowWidth` x
  /// `windowHeight` pixels and paints the rest black.
  void Present(GlViewport picture, int windowWidth, int windowHeight) const;

  /// Whether the edge filter smooths the picture (on by default). Without it the camera's
  /// shake does not show either.
  void SetAntiAliasing(bool on) { antiAliasing_ = on; }
  /// Whether frames start from the kept picture of what stands still (on by default); off,
  /// everything is drawn every frame.
  void SetKeepStill(bool on) { keepStill_ = on; }
  /// Whether a new stage's first picture is built over a few frames, each within a frame's
  /// time, while the last picture stays on screen (off by default: every frame drawn whole).
  /// Turned off in the middle of such a build, the next DrawScene draws the picture whole.
  void SetSpreadOpenings(bool on) { spreadOpenings_ = on; }
  /// The last DrawScene left the frame target as it was (the last picture shown, or black
  /// before the first): the new stage's picture is still being built. Nothing is to be
  /// drawn over it.
  bool pictureHeld() const { return held_; }
  /// Renderers drawn in the last frame (after culling), for the benchmark.
  int lastDrawCount() const { return lastDrawCount_; }
  const GlShadowMaps& shadows() const { return *shadows_; }
  /// The share of the last frame's pixels that the edge filter went over.
  float lastSmoothedShare() const { return smoothedShare_; }
  /// Times the kept picture of what stands still was drawn.
  int stillRedraws() const { return stillLayer_->redraws(); }

 private:
  struct DrawItem;
  struct Call;
  struct LitUniforms {
    GLint model, normalMatrix, viewProj, staticViewProj, dynamicViewProj, staticOffset,
        dynamicOffset, color, overlay, shininess, specular, lightDir, lightColor, ambient,
        cameraPos, staticMap, dynamicMap;
  };
  /// The lit shader with or without reading each shadow map.
  struct LitProgram {
    std::unique_ptr<GlShader> shader;
    LitUniforms u{};
  };
  static constexpr int kStaticBit = 1, kDynamicBit = 2, kSunInAlphaBit = 4, kLitVariants = 8;
  /// The camera and light of a frame, and a key of everything about them that the kept
  /// picture's pixels depend on.
  struct View {
    GlMatrix viewProj;
    Vec3 eye, forward, lightDir;
    Color background, lightColor = Color::white(), ambient{0.35f, 0.37f, 0.42f, 1};
    float intensity = 1;
    /// The projection's scale of x and y: a unit at distance 1 spans this much of the screen
    /// (in -1..1 units).
    float focalX = 1, focalY = 1;
    std::uint64_t key = 0;
    /// Of the camera's view and the picture's size alone: what must stand still before the
    /// kept picture is worth keeping.
    std::uint64_t cameraKey = 0;
  };
  /// Everything; only the still opaque meshes (into the kept picture); or what is drawn
  /// over the kept picture: what moves, and what can be seen through.
  enum class Pass { All, Still, Moving };
  void ResizeTargets(int width, int height);
  void FreeTargets();
  void Gather();
  View ViewOf(const Camera& camera, const Light* light) const;
  void SetFrameUniforms(const View& view);
  void BuildCalls(const View& view, Pass pass);
  /// Draws the opaque calls from `first` up to `end` and, once they reach the last one, the
  /// see-through ones.
  void DrawCalls(size_t first = 0, size_t end = SIZE_MAX);
  /// A step of the build of a new stage's first picture, after the frame's shadow maps (see
  /// SetSpreadOpenings): true when the frame is held, false when the build is over or given
  /// up and the frame is drawn as usual.
  bool StepOpening(const View& view);
  /// Smooths the kept picture's edges into its smoothed copy.
  void SmoothKeptPicture();
  /// Leaves the frame target as shown last (black if nothing was shown since it was made).
  void Hold();
  /// Adds the pixels of the frame's moving and see-through meshes (the calls of the Moving
  /// pass) to `region`.
  void AddMovingPixels(const View& view, GlScreenRegion& region) const;

  std::array<LitProgram, kLitVariants> lit_;
  std::unique_ptr<GlShadowMaps> shadows_;
  std::unique_ptr<GlEdgeFilter> edgeFilter_;
  std::unique_ptr<GlStillLayer> stillLayer_;
  GlMotionTracker motion_;
  std::uint64_t lastCameraKey_ = 0;
  int viewStillFrames_ = 0;
  float smoothedShare_ = 0;
  bool keepStill_ = true;
  /// The build of a new stage's first picture, one step a frame: its shadows, then the kept
  /// picture's nearer meshes, then the farther ones with the smoothing.
  enum class Opening { None, Shadows, NearMeshes, FarMeshes };
  Opening opening_ = Opening::None;
  bool spreadOpenings_ = false;
  bool held_ = false;
  /// The frame target holds a picture shown (not a warm-up's leftovers).
  bool pictureShown_ = false;
  /// The still shadow map is drawn afresh in the next frame whatever the tracker says.
  bool redrawStillShadows_ = false;
  /// The kept picture's calls when the build began, and how many of them are drawn.
  size_t openingNear_ = 0, openingCalls_ = 0;
  GlMeshCache meshes_;
  GLuint sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0;
  GLuint frameFbo_ = 0, frameColor_ = 0;
  int width_ = 0, height_ = 0;
  bool antiAliasing_ = true;
  int lastDrawCount_ = 0;
  // Kept from frame to frame, so that a steady frame allocates nothing.
  std::vector<DrawItem> items_;
  std::vector<GlShadowMaps::Drawn> drawn_;
  std::vector<Call> opaque_, transparent_;
  GlScreenRegion shaded_, changed_;
};

}  // namespace paw
