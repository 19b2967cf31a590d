// GlMotionTracker: tells what on screen stands still. Each renderer drawn is remembered by
// what decides its pixels (placement, mesh and its revision, materials, overlay, whether it
// casts shadows); one that has not changed for a few frames counts as still, and the
// renderer keeps what it drew of the still ones (their shadows, their picture) instead of
// drawing them again. Whenever a still one changes, goes or joins, the tracker says so.
// The first frame of a new picture (a stage just loaded: most of what it draws is new) does
// not wait: what is new in it and cannot move of itself (no body, no animator above it, not
// skinned) counts as still at once, so the stage opens on the kept picture.
#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>

#include "backends/gl/gl_matrix.h"
#include "platform/render.h"

namespace paw {

class GlMotionTracker {
 public:
  /// Frames without a change before a renderer counts as still. Until then a new stage draws
  /// everything every frame (slower than the beat of 60 a second in software), so the wait is
  /// short: a sixth of a second. A fight's props stay put far longer, and its fighters never
  /// hold still that long, so a shorter wait keeps no more redraws of the still picture.
  static constexpr int kSettleFrames = 10;

  /// Starts a frame: every renderer drawn in it is then tracked once. `fresh`: the frame
  /// opens a new picture (see Knows).
  void Begin(bool fresh = false);
  /// Whether `renderer` has been tracked before (to tell a new picture before tracking it).
  bool Knows(const Renderer& renderer) const;
  /// Whether this frame opens a new picture.
  bool freshPicture() const { return fresh_; }
  /// Whether `renderer`, drawing `mesh` placed by `model`, stands still this frame.
  bool Track(const Renderer& renderer, const Mesh& mesh, const GlMatrix& model);
  /// Ends the frame: renderers not tracked in it leave the still ones; those not tracked
  /// for kForgetFrames are forgotten. Kept that long, a renderer switched off for a moment
  /// (a puff between hits) costs nothing when it comes back.
  void End();
  static constexpr std::uint32_t kForgetFrames = 3600;

  /// A still renderer that casts shadows changed, went, or one joined them this frame.
  bool stillCastersChanged() const { return castersChanged_; }
  /// Any still renderer changed, went, or one joined them this frame.
  bool stillChanged() const { return anyChanged_; }

  /// A number that changes when anything drawn of `renderer` other than its placement and
  /// mesh changes: its materials' colours and smoothness, its overlay, its shadow casting.
  static std::uint64_t LookOf(const Renderer& renderer);
  /// Whether `renderer` may move of itself: it is skinned, or a body or an animator is on its
  /// object or above it.
  static bool MayMove(const Renderer& renderer);

 private:
  struct State {
    /// The renderer's id: a renderer whose memory a later one took (a kept clone coming
    /// back with a new identity) counts as new.
    std::uint64_t id = 0;
    std::array<float, 16> model{};
    const Mesh* mesh = nullptr;
    std::uint64_t revision = 0;
    std::uint64_t look = 0;
    int stillFrames = 0;
    std::uint32_t seen = 0;
    bool still = false;
    bool casts = false;
  };
  void NoteChange(const State& state);

  // Keyed by the renderer's address, so a thrown ball made from the objects of one gone finds
  // its predecessor's entry and takes it over without allocating; the id tells them apart.
  std::unordered_map<const Renderer*, State> states_;
  std::uint32_t frame_ = 0;
  bool castersChanged_ = false;
  bool anyChanged_ = false;
  bool fresh_ = false;
};

}  // namespace paw
