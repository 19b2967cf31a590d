// The main-thread queue: any thread may post work; the runtime runs it at the beginning of
// the next frame, on the main thread, in the order it was posted. Outside services deliver
// their callbacks this way so game code never needs a lock.
#pragma once

#include <functional>

namespace paw {

class MainThread {
 public:
  /// Safe from any thread. The work goes to the current runtime's queue; with no runtime (an
  /// outside-service thread answering after the run ended) it is dropped unrun.
  static void Post(std::function<void()> work);
};

}  // namespace paw
