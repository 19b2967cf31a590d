// FrameTrace: every N frames a "frame" event with the figures of those frames: how many,
// their physics steps, the mean milliseconds of each phase, heap allocations a frame (where
// the program counts them) and bodies awake. Off (not made at all) unless the setting
// trace.frameEvery asks for it, so a trace without it is the same from run to run.
#pragma once

#include "app/frame_figures.h"
#include "engine/runtime.h"

namespace paw {

class BulletPhysics;
class TraceWriter;

class FrameTrace final : public RuntimeObserver {
 public:
  /// The setting: frames between two "frame" events; 0 (the default) for none.
  static constexpr char kEverySetting[] = "trace.frameEvery";
  static void DeclareSettings();

  /// Watches `runtime` until destroyed; `physics` may be null.
  FrameTrace(TraceWriter& trace, Runtime& runtime, const BulletPhysics* physics, int every);
  ~FrameTrace() override;
  FrameTrace(const FrameTrace&) = delete;
  FrameTrace& operator=(const FrameTrace&) = delete;

  void OnFrameTimed() override;

 private:
  TraceWriter& trace_;
  Runtime& runtime_;
  FrameFigures figures_;
  int every_;
};

}  // namespace paw
