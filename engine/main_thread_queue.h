// The queue behind MainThread::Post, one per runtime: the only lock in the game's runtime,
// taken briefly by posting threads and by the main thread when it drains the queue at the
// start of a frame. While a queue lives it is the one MainThread::Post fills; with none (no
// runtime, or an outside-service thread answering after its runtime is gone) posted work is
// dropped unrun.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace paw::detail {

class MainThreadQueue {
 public:
  /// Becomes the queue MainThread::Post fills; only one is open at a time.
  MainThreadQueue();
  /// Stops taking posts first, so no thread can reach it while it dies; work still queued
  /// is dropped unrun.
  ~MainThreadQueue();
  MainThreadQueue(const MainThreadQueue&) = delete;
  MainThreadQueue& operator=(const MainThreadQueue&) = delete;

  /// Into the open queue, from any thread; dropped when none is open.
  static void PostToOpen(std::function<void()> work);
  void Post(std::function<void()> work);
  /// Runs what was posted before the call; work posted meanwhile waits for the next drain.
  void Drain();

 private:
  std::mutex mutex_;
  std::vector<std::function<void()>> queued_;
  // What was drained last, kept so its storage is reused by the next drain.
  std::vector<std::function<void()>> running_;
};

}  // namespace paw::detail
