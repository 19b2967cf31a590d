// The queue behind MainThread::Post: the only lock in the game's runtime, taken briefly by
// posting threads and by the main thread when it drains the queue at the start of a frame.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace paw::detail {

class MainThreadQueue {
 public:
  static MainThreadQueue& Instance();
  void Post(std::function<void()> work);
  /// Runs what was posted before the call; work posted meanwhile waits for the next drain.
  void Drain();
  void Clear();

 private:
  std::mutex mutex_;
  std::vector<std::function<void()>> queued_;
};

}  // namespace paw::detail
