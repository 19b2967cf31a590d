// Runtime: one per run; its lifetime and end, and the hosts it serves (subsystems, observers,
// pause holders, focus). The frame, objects, clones, destruction and scene loads have files
// of their own (runtime_*.cpp).
#include "engine/runtime.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace paw {

namespace {
Runtime* current = nullptr;
}  // namespace

Runtime::Runtime() {
  assert(!current && "one Runtime at a time");
  current = this;
  previousObjectBlocks_ = std::exchange(detail::ObjectBlocksOfThisThread(), &objectBlocks_);
}

Runtime::~Runtime() {
  playing_ = false;
  routines_.StopAll();
  // What Shutdown has not destroyed goes in reverse creation order without OnDestroy: the
  // subsystems' owners, and what the handlers would reach, may be gone by now.
  components_.clear();
  unstarted_.clear();
  fixedUpdaters_.clear();
  updaters_.clear();
  componentIndex_.Clear();
  while (!objects_.empty())
    objects_.pop_back();
  keptClones_.clear();
  // What dies after this (the per-run subsystems' objects) goes back to the heap.
  detail::ObjectBlocksOfThisThread() = previousObjectBlocks_;
  current = nullptr;
}

void Runtime::Shutdown() {
  if (shutDown_) return;
  shutDown_ = true;
  routines_.StopAll();
  requestedScene_.clear();
  // As a scene unload does, kept objects too. An OnDestroy may make objects of its own; a few
  // passes take those, and what is left after them goes without its OnDestroy.
  for (int pass = 0; pass < 4; ++pass) {
    std::vector<GameObject*> dying;
    SceneObjects(true, dying);
    if (dying.empty()) break;
    DestroyObjects(dying);
  }
  pendingDestroys_.clear();
}

Runtime& Runtime::Current() {
  assert(current && "no Runtime exists");
  return *current;
}

bool Runtime::HasCurrent() {
  return current != nullptr;
}

Runtime& Runtime::CurrentFor(const char* user) {
  if (!current) {
    std::fprintf(stderr, "pawstrike: %s needs a running Runtime (per-run state)\n", user);
    std::abort();
  }
  return *current;
}

// ---------------------------------------------------------------- hosts

void Runtime::AddSubsystem(Subsystem& subsystem) {
  subsystems_.push_back(&subsystem);
}
void Runtime::RemoveSubsystem(Subsystem& subsystem) {
  std::erase(subsystems_, &subsystem);
}
void Runtime::AddObserver(RuntimeObserver& observer) {
  observers_.push_back(&observer);
}
void Runtime::RemoveObserver(RuntimeObserver& observer) {
  std::erase(observers_, &observer);
}
void Runtime::HoldPause(PauseHolder holder, bool held) {
  const unsigned bit = 1u << static_cast<unsigned>(holder);
  clock_.pauseHolders = held ? (clock_.pauseHolders | bit) : (clock_.pauseHolders & ~bit);
  clock_.timeScale = clock_.pauseHolders ? 0.0f : 1.0f;
}
bool Runtime::PauseHeld(PauseHolder holder) const {
  return (clock_.pauseHolders >> static_cast<unsigned>(holder)) & 1u;
}
void Runtime::PostFocus(bool hasFocus) {
  pendingFocus_.push_back(hasFocus);
}

}  // namespace paw
