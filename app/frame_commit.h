// FrameCommit: what the player earns is committed in the frame it is earned. At the end of
// every frame in which the game wrote to the save store (a reward, a prize, a skin, gold for
// coming back, the mute switch, the time stamp of a focus loss) the changes are committed;
// a frame that wrote nothing commits nothing. The stage-end flushes stay where the game
// makes them.
#pragma once

#include "engine/runtime.h"

namespace paw {

class FrameCommit final : public RuntimeObserver {
 public:
  /// Watches `runtime` until destroyed.
  explicit FrameCommit(Runtime& runtime);
  ~FrameCommit() override;
  FrameCommit(const FrameCommit&) = delete;
  FrameCommit& operator=(const FrameCommit&) = delete;

  void OnFrameEnd() override;

 private:
  Runtime& runtime_;
};

}  // namespace paw
