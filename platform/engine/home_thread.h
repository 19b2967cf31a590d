// The thread a callback was made on: the main thread, where components and routines live.
// Callbacks that outside services may call from their own threads remember it, so such a call
// goes through the main-thread queue instead of touching game state from the wrong thread.
#pragma once

#include <thread>

namespace paw::detail {

class HomeThread {
 public:
  /// True when the caller runs on the thread this was made on.
  bool IsCurrent() const { return std::this_thread::get_id() == id_; }

 private:
  std::thread::id id_ = std::this_thread::get_id();
};

}  // namespace paw::detail
