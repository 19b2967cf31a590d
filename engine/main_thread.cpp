// MainThread::Post and its queue.
#include "platform/engine/main_thread.h"

#include "engine/main_thread_queue.h"

namespace paw {

namespace detail {
MainThreadQueue& MainThreadQueue::Instance() {
  static MainThreadQueue queue;
  return queue;
}

void MainThreadQueue::Post(std::function<void()> work) {
  std::lock_guard lock(mutex_);
  queued_.push_back(std::move(work));
}

void MainThreadQueue::Drain() {
  std::vector<std::function<void()>> work;
  {
    std::lock_guard lock(mutex_);
    work.swap(queued_);
  }
  for (auto& w : work)
    w();
}

void MainThreadQueue::Clear() {
  std::lock_guard lock(mutex_);
  queued_.clear();
}
}  // namespace detail

void MainThread::Post(std::function<void()> work) {
  detail::MainThreadQueue::Instance().Post(std::move(work));
}

}  // namespace paw
