// GlRenderer: the frame's passes. The shadow maps from the light; the scene, either drawn
// whole or started from the kept picture of what stands still with only what moves drawn over
// it; and the edge filter from there into the frame target. On a software renderer the costs
// are the vertices (on the calling thread) and the pixels shaded, so still meshes are not
// drawn again while they stay still, opaque meshes are drawn nearest first (hidden pixels then
// fail the depth test before shading), and a mesh is drawn by a program that reads only the
// shadow maps that reach it. Gathering, the view, culling, drawing, the targets and the
// frame's way out have files of their own (gl_renderer_*.cpp), the shader's text is in
// gl_lit_shader.cpp.
#include "backends/gl/gl_renderer.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "backends/gl/gl_lit_shader.h"
#include "backends/gl/gl_renderer_calls.h"
#include "platform/engine/game_object.h"

namespace paw {

namespace {
constexpr int kStaticShadowSize = 2048;
constexpr int kDynamicShadowSize = 1024;
}  // namespace

GlRenderer::GlRenderer() {
  if (!GlEs3Available()) throw std::runtime_error("OpenGL ES 3.0 is not available");
  for (int variant = 0; variant < kLitVariants; ++variant) {
    std::string fragment;
    if (variant & kStaticBit) fragment += "#define STATIC_MAP\n";
    if (variant & kDynamicBit) fragment += "#define DYNAMIC_MAP\n";
    if (variant & kSunInAlphaBit) fragment += "#define SUN_IN_ALPHA\n";
    fragment += kLitFragment;
    LitProgram& p = lit_[static_cast<size_t>(variant)];
    p.shader = std::make_unique<GlShader>(kLitVertex, fragment.c_str());
    GlShader& s = *p.shader;
    p.u = {s.Uniform("uModel"),          s.Uniform("uNormalMatrix"),    s.Uniform("uViewProj"),
           s.Uniform("uStaticViewProj"), s.Uniform("uDynamicViewProj"), s.Uniform("uStaticOffset"),
           s.Uniform("uDynamicOffset"),  s.Uniform("uColor"),           s.Uniform("uOverlay"),
           s.Uniform("uShininess"),      s.Uniform("uSpecular"),        s.Uniform("uLightDir"),
           s.Uniform("uLightColor"),     s.Uniform("uAmbient"),         s.Uniform("uCameraPos"),
           s.Uniform("uStaticMap"),      s.Uniform("uDynamicMap")};
  }
  shadows_ = std::make_unique<GlShadowMaps>(kStaticShadowSize, kDynamicShadowSize);
  edgeFilter_ = std::make_unique<GlEdgeFilter>();
  stillLayer_ = std::make_unique<GlStillLayer>();
}

GlRenderer::~GlRenderer() {
  FreeTargets();
}

void GlRenderer::DrawScene(int width, int height) {
  ResizeTargets(std::max(width, 1), std::max(height, 1));
  const Camera* camera = Camera::current();
  const Light* light = nullptr;
  detail::VisitComponentsOfType(
      Light::staticType, false,
      [](Component& c, void* out) {
        if (!c.enabled) return true;
        *static_cast<const Light**>(out) = detail::ComponentCast<Light>(&c);
        return false;
      },
      &light);
  items_.clear();
  drawn_.clear();
  shadows_->Off();
  lastDrawCount_ = 0;
  held_ = false;
  const GLuint scene = antiAliasing_ ? sceneFbo_ : frameFbo_;
  Vec2 shake{};
  bool filtered = false;
  smoothedShare_ = 0;
  if (!camera) {
    opening_ = Opening::None;
    stillLayer_->Invalidate();
    glBindFramebuffer(GL_FRAMEBUFFER, scene);
    glViewport(0, 0, width_, height_);
    glClearColor(0, 0, 0, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else {
    shake = camera->shakeOffset;
    Gather();
    const bool fresh = motion_.freshPicture();
    // A stage loaded in this frame: its objects start in the next one (and may set the light
    // and sky, or hide a part, then), so the build of its picture begins there.
    const bool begins = spreadOpenings_ && keepStill_ && fresh;
    if (begins) {
      opening_ = Opening::Shadows;
      redrawStillShadows_ = true;
      stillLayer_->Invalidate();
    } else if (opening_ != Opening::None && !spreadOpenings_) {
      opening_ = Opening::None;
      stillLayer_->Invalidate();
    }
    if (!begins && light && light->shadows) {
      shadows_->Draw(drawn_, motion_.stillCastersChanged() || redrawStillShadows_, *camera,
                     static_cast<float>(width_) / static_cast<float>(height_), *light);
      redrawStillShadows_ = false;
    }
    const View view = ViewOf(*camera, light);
    // A new stage's view is taken to stand still from its first frame; one that moves then
    // costs a redraw of the kept picture.
    viewStillFrames_ = view.cameraKey == lastCameraKey_ ? viewStillFrames_ + 1 : 0;
    if (fresh) viewStillFrames_ = GlMotionTracker::kSettleFrames;
    lastCameraKey_ = view.cameraKey;
    SetFrameUniforms(view);
    if (begins || (opening_ != Opening::None && StepOpening(view))) {
      Hold();
      meshes_.Sweep();
      return;
    }
    const Color& bg = view.background;
    // The kept picture serves once the view has stood still as long as a mesh must.
    const bool keep = keepStill_ && viewStillFrames_ >= GlMotionTracker::kSettleFrames;
    if (!keep) {
      stillLayer_->Invalidate();
      glBindFramebuffer(GL_FRAMEBUFFER, scene);
      glViewport(0, 0, width_, height_);
      glClearColor(bg.r, bg.g, bg.b, 1);
      glDepthMask(GL_TRUE);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      BuildCalls(view, Pass::All);
      DrawCalls();
    } else {
      const bool redraw = !stillLayer_->UpToDate(view.key) || motion_.stillChanged();
      if (redraw) {
        stillLayer_->BeginRedraw(width_, height_, bg.r, bg.g, bg.b, view.key);
        BuildCalls(view, Pass::Still);
        DrawCalls();
        SmoothKeptPicture();
      } else {
        BuildCalls(view, Pass::Still);  // counts what the kept picture shows
      }
      stillLayer_->Restore(scene, view.viewProj, shadows_->dynamicMap(), shaded_);
      BuildCalls(view, Pass::Moving);
      DrawCalls();
      if (antiAliasing_ && shake.x == 0 && shake.y == 0) {
        // Only what changed is smoothed again; the rest is the kept picture, smoothed once.
        // The margin covers the filter's reach along an edge.
        const GlViewport whole{0, 0, width_, height_};
        changed_.Clear();
        changed_.Add(shaded_);
        AddMovingPixels(view, changed_);
        changed_.Grow(6, whole);
        smoothedShare_ = static_cast<float>(changed_.Area()) /
                         (static_cast<float>(width_) * static_cast<float>(height_));
        stillLayer_->RestoreSmoothed(frameFbo_);
        glViewport(0, 0, width_, height_);
        if (!changed_.empty()) {
          glEnable(GL_SCISSOR_TEST);
          for (const GlViewport& r : changed_) {
            glScissor(r.x, r.y, r.width, r.height);
            edgeFilter_->Apply(sceneColor_, width_, height_);
          }
          glDisable(GL_SCISSOR_TEST);
        }
        filtered = true;
      }
    }
  }
  if (antiAliasing_ && !filtered) {
    smoothedShare_ = 1;
    glBindFramebuffer(GL_FRAMEBUFFER, frameFbo_);
    glViewport(0, 0, width_, height_);
    edgeFilter_->Apply(sceneColor_, width_, height_, shake);
  }
  meshes_.Sweep();
  pictureShown_ = true;
  glBindFramebuffer(GL_FRAMEBUFFER, frameFbo_);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
}

}  // namespace paw
