// FrameDelay: each hop re-posts itself; the queue runs work posted while it drains in the next
// frame, so every hop is one frame.
#include "backends/sim/frame_delay.h"

#include <utility>

#include "platform/engine/main_thread.h"

namespace paw {

namespace {
struct Hop {
  int framesLeft;
  std::function<void()> work;
  void operator()() {
    if (framesLeft <= 1) {
      work();
      return;
    }
    MainThread::Post(Hop{framesLeft - 1, std::move(work)});
  }
};
}  // namespace

void FrameDelay::After(int frames, std::function<void()> work) {
  MainThread::Post(Hop{frames, std::move(work)});
}

}  // namespace paw
