// The thread a callback was made on: the main thread, where components and routines live.
// Callbacks that outside services may call from their own threads remember it, so such a call
// goes through the main-thread queue instead of touching game state from the wrong thread.
#pragma once

#include <thread>

namespace paw::detail {

class HomeThread {
 public:
  /// True when the caller runs on the thread this was made on, and not as an outside
  /// service's callback (see Away).
  bool IsCurrent() const { return std::this_thread::get_id() == id_ && AwayDepth() == 0; }

  /// While one lives, the calling thread counts as away from home. The browser has one thread:
  /// an outside service's callbacks run there under one, so they take the same road through
  /// the main-thread queue as an SDK thread's do.
  class Away {
   public:
    Away() { ++AwayDepth(); }
    ~Away() { --AwayDepth(); }
    Away(const Away&) = delete;
    Away& operator=(const Away&) = delete;
  };

 private:
  static int& AwayDepth() {
    static thread_local int depth = 0;
    return depth;
  }

  std::thread::id id_ = std::this_thread::get_id();
};

}  // namespace paw::detail
