// FrameOverlay: the text is written into a buffer of its own, so showing it allocates nothing.
#include "app/frame_overlay.h"

#include <cstdio>

#include "platform/settings.h"

namespace paw {

namespace {
/// Seconds between two refreshes of the text: figures that can be read.
constexpr double kRefresh = 0.5;

double Ms(double seconds) {
  return seconds * 1e3;
}
}  // namespace

void FrameOverlay::DeclareSettings() {
  Settings::Declare(kShownSetting, false,
                    "The window shows the frame's figures from the start (F3 switches them)");
}

FrameOverlay::FrameOverlay(const Runtime& runtime, const BulletPhysics* physics)
    : figures_(runtime, physics), shown_(Settings::GetBool(kShownSetting)) {
  // Without this the first frames would show no text: length_ starts at 0 and Add makes nothing
  // until kRefresh has passed.
  if (shown_) MakeText();
}

void FrameOverlay::Toggle() {
  shown_ = !shown_;
  if (!shown_) return;
  figures_.Take();  // what came while hidden does not count
  sinceText_ = 0;
  MakeText();
}

// Counts real time rather than frames, so the refresh keeps its pace whatever the frame rate: with
// frames of 0.1 s the text is remade about every fifth one, and a single frame of 0.5 s or more
// does it at once.
void FrameOverlay::Add(double realSeconds, const PhaseTimes& times) {
  if (!shown_) return;
  figures_.Add(realSeconds, times);
  sinceText_ += realSeconds;
  if (sinceText_ >= kRefresh) MakeText();
}

void FrameOverlay::MakeText() {
  sinceText_ = 0;
  const FrameFigures::Summary s = figures_.Take();
  const PhaseTimes& t = s.mean;
  char allocations[32] = "not counted";
  if (s.allocationsPerFrame)
    std::snprintf(allocations, sizeof allocations, "%.1f", *s.allocationsPerFrame);
  // The figure for fixed adds up three phases: the fixed update, the work before physics and the
  // contacts. Physics has a figure of its own.
  const int n = std::snprintf(text_.data(), text_.size(),
                              "%.0f frames/s   F3 hides\n"
                              "frame   %6.2f ms\n"
                              "  begin   %5.2f   start    %5.2f\n"
                              "  fixed   %5.2f   physics  %5.2f\n"
                              "  update  %5.2f   animate  %5.2f\n"
                              "  routine %5.2f   end      %5.2f\n"
                              "  draw    %5.2f\n"
                              "allocations/frame %s\n"
                              "bodies awake %zu of %zu",
                              s.framesPerSecond(), Ms(t.total()), Ms(t.begin), Ms(t.start),
                              Ms(t.fixedUpdate + t.beforePhysics + t.contacts), Ms(t.physics),
                              Ms(t.update), Ms(t.animation), Ms(t.routines), Ms(t.end), Ms(t.draw),
                              allocations, s.bodiesAwake, s.bodies);
  // snprintf returns the length the whole text would have, not what fitted: in 640 bytes, a result
  // of 700 leaves 639 characters and the closing zero. The sign is tested first, since a negative
  // n cast to size_t would pass for a full buffer.
  length_ = n < 0 ? 0 : std::min(static_cast<std::size_t>(n), text_.size() - 1);
}

}  // namespace paw
