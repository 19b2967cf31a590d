// MainThread::Post and the runtime's queue. Posting threads do not know the runtime; they
// reach the open queue through one lock that its owner also takes to close it, so a post
// never lands in a queue that is being destroyed.
#include "platform/engine/main_thread.h"

#include <cassert>
#include <utility>

#include "engine/main_thread_queue.h"

namespace paw {

namespace detail {

namespace {
// The routing to the current runtime's queue (not per-run state itself): guarded by
// `openMutex`, which a poster holds until its work is inside the queue.
std::mutex openMutex;
MainThreadQueue* open = nullptr;
}  // namespace

MainThreadQueue::MainThreadQueue() {
  std::lock_guard lock(openMutex);
  assert(!open && "one main-thread queue at a time");
  open = this;
}

MainThreadQueue::~MainThreadQueue() {
  std::lock_guard lock(openMutex);
  if (open == this) open = nullptr;
}

void MainThreadQueue::PostToOpen(std::function<void()> work) {
  {
    std::lock_guard lock(openMutex);
    if (open) {
      open->Post(std::move(work));
      return;
    }
  }
  // No queue: the work dies here, outside the lock, in case what it holds posts as it goes.
}

void MainThreadQueue::Post(std::function<void()> work) {
  std::lock_guard lock(mutex_);
  queued_.push_back(std::move(work));
}

void MainThreadQueue::Drain() {
  {
    std::lock_guard lock(mutex_);
    running_.swap(queued_);
  }
  // Emptied however the work ends, so nothing drained runs twice.
  struct EmptyAfter {
    std::vector<std::function<void()>>& work;
    ~EmptyAfter() { work.clear(); }
  } emptyAfter{running_};
  for (auto& w : running_)
    w();
}

}  // namespace detail

void MainThread::Post(std::function<void()> work) {
  detail::MainThreadQueue::PostToOpen(std::move(work));
}

}  // namespace paw
