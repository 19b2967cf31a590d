// HeadlessLoop: runs frames of simulated time with no window, feeding the input script
// before each frame, until the frame limit or until the game quits.
#pragma once

#include <optional>

#include "app/input_script.h"
#include "engine/runtime.h"

namespace paw {

class HeadlessLoop {
 public:
  /// `script` may be null (no scripted input); it must outlive the loop.
  HeadlessLoop(Runtime& runtime, double dt, std::optional<int> frames, const InputScript* script,
               InputScript::Hooks hooks);

  /// Runs frames 1, 2, ... (Time::frameCount() in frame k is k). Errors of the game's
  /// services (StoreError) pass through.
  void Run();

 private:
  Runtime& runtime_;
  double dt_;
  std::optional<int> frames_;
  const InputScript* script_;
  InputScript::Hooks hooks_;
  // The script plays into a frame of its own, laid over what the autoplayer gave.
  InputFrame scripted_;
};

}  // namespace paw
