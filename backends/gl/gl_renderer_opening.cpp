// GlRenderer: a new stage's first picture, built over frames. Drawn in one frame, the kept
// picture of a whole stage (its wide shadow map, every still mesh, the smoothing) costs
// twice a frame's time in software. Spread, the frame the stage loads in only gathers and
// uploads its meshes; the next draws the still shadow map; the two after draw the kept
// picture's nearer and farther meshes and smooth it. Meanwhile the last picture stays on
// screen, so the player never sees a part-drawn one; the frame after, the stage shows from
// the kept picture as any frame does. Drawn in the same order into the same target, the
// picture is the one a single frame would draw. Should the view or anything still change on
// the way, the build is given up and the frame drawn whole as usual.
#include "backends/gl/gl_renderer.h"
#include "backends/gl/gl_renderer_calls.h"

namespace paw {

bool GlRenderer::StepOpening(const View& view) {
  const bool settled = viewStillFrames_ >= GlMotionTracker::kSettleFrames;
  const bool unchanged = settled && !motion_.stillChanged();
  switch (opening_) {
    case Opening::None:
      return false;
    case Opening::Shadows:
      // This frame drew the still shadow map afresh, for the stage as it starts.
      if (!settled) break;
      opening_ = Opening::NearMeshes;
      return true;
    case Opening::NearMeshes: {
      if (!unchanged) break;
      const Color& bg = view.background;
      stillLayer_->BeginRedraw(width_, height_, bg.r, bg.g, bg.b, view.key);
      BuildCalls(view, Pass::Still);
      openingCalls_ = opaque_.size();
      openingNear_ = openingCalls_ / 2;
      DrawCalls(0, openingNear_);
      opening_ = Opening::FarMeshes;
      return true;
    }
    case Opening::FarMeshes:
      if (!unchanged || !stillLayer_->UpToDate(view.key)) break;
      BuildCalls(view, Pass::Still);
      if (opaque_.size() != openingCalls_) break;
      stillLayer_->ContinueRedraw();
      DrawCalls(openingNear_);
      SmoothKeptPicture();
      opening_ = Opening::None;
      return true;
  }
  opening_ = Opening::None;
  stillLayer_->Invalidate();
  return false;
}

void GlRenderer::SmoothKeptPicture() {
  if (!antiAliasing_) return;
  glBindFramebuffer(GL_FRAMEBUFFER, stillLayer_->smoothedTarget());
  glViewport(0, 0, width_, height_);
  edgeFilter_->Apply(stillLayer_->colorTexture(), width_, height_);
}

void GlRenderer::Hold() {
  held_ = true;
  glBindFramebuffer(GL_FRAMEBUFFER, frameFbo_);
  glViewport(0, 0, width_, height_);
  if (!pictureShown_) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
}

}  // namespace paw
