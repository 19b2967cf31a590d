// FrameDelay: runs work on the main thread some frames from now, the way an SDK's
// completion arrives a few frames after the request.
#pragma once

#include <functional>

namespace paw {

class FrameDelay {
 public:
  /// Runs `work` at the beginning of the `frames`-th frame from now, through the main-thread
  /// queue. Fewer than one frame counts as one: a completion never runs inside its request.
  static void After(int frames, std::function<void()> work);
};

}  // namespace paw
