// The routine runner: one slot per started routine, resumed once per frame in start order.
#include "engine/routine_runner.h"

#include <algorithm>

#include "engine/runtime.h"

namespace paw {

using detail::RoutineSlot;

RoutineRunner::~RoutineRunner() {
  StopAll();
}

RoutineHandle RoutineRunner::Start(Component& owner, Routine routine, int frame) {
  Routine::Handle handle = routine.Release();
  if (!handle) return {};
  auto slot = std::make_shared<RoutineSlot>();
  slot->frame = handle;
  slot->owner = &owner;
  slot->ownerRef = Ref<Component>(&owner);
  handle.promise().slot = slot.get();
  slots_.push_back(slot);
  RoutineHandle result{std::weak_ptr<RoutineSlot>(slot)};
  Resume(*slot, frame);
  return result;
}

void RoutineRunner::Resume(RoutineSlot& slot, int frame) {
  if (slot.finished || slot.stopped || !slot.frame) return;
  slot.lastStepFrame = frame;
  slot.running = true;
  slot.frame.resume();
  slot.running = false;
  std::exception_ptr error = slot.frame.promise().error;
  if (slot.stopped) {
    // Stopped from inside its own step (its object was deactivated): the frame could only
    // be released now that the step has returned.
    ReleaseFrame(slot);
  } else if (slot.frame.done()) {
    Finish(slot, frame);
  }
  if (error) std::rethrow_exception(error);
}

void RoutineRunner::Finish(RoutineSlot& slot, int frame) {
  slot.finished = true;
  ReleaseFrame(slot);
  // Whoever waited on this routine goes on right away, in the same pass.
  auto waiters = std::move(slot.waiters);
  for (auto& weak : waiters) {
    auto waiter = weak.lock();
    if (!waiter || !waiter->waiting || waiter->stopped) continue;
    waiter->waiting = false;
    Resume(*waiter, frame);
  }
}

void RoutineRunner::ReleaseFrame(RoutineSlot& slot) {
  if (!slot.frame || slot.running) return;
  slot.frame.destroy();
  slot.frame = {};
}

void RoutineRunner::Stop(RoutineSlot& slot) {
  if (slot.finished || slot.stopped) return;
  slot.stopped = true;
  ReleaseFrame(slot);
  // A stopped routine has ended too: its waiters go on at their next resumption.
  for (auto& weak : slot.waiters)
    if (auto waiter = weak.lock()) waiter->waiting = false;
  slot.waiters.clear();
}

void RoutineRunner::ResumeAll(int frame) {
  // Routines started during this pass are appended and have had their step for this frame.
  const size_t count = slots_.size();
  for (size_t i = 0; i < count && i < slots_.size(); ++i) {
    std::shared_ptr<RoutineSlot> slot = slots_[i];
    if (slot->finished || slot->stopped || slot->waiting || slot->lastStepFrame == frame) continue;
    Resume(*slot, frame);
  }
  Compact();
}

void RoutineRunner::StopOwnedBy(const GameObject& object) {
  for (size_t i = 0; i < slots_.size(); ++i) {
    std::shared_ptr<RoutineSlot> slot = slots_[i];
    if (!slot->finished && !slot->stopped && &slot->owner->gameObject() == &object) Stop(*slot);
  }
}

void RoutineRunner::StopOwnedBy(const Component& owner) {
  for (size_t i = 0; i < slots_.size(); ++i) {
    std::shared_ptr<RoutineSlot> slot = slots_[i];
    if (!slot->finished && !slot->stopped && slot->owner == &owner) Stop(*slot);
  }
}

void RoutineRunner::StopAll() {
  for (size_t i = 0; i < slots_.size(); ++i) {
    std::shared_ptr<RoutineSlot> slot = slots_[i];
    Stop(*slot);
  }
  Compact();
}

void RoutineRunner::Compact() {
  std::erase_if(slots_, [](const std::shared_ptr<RoutineSlot>& s) {
    return (s->finished || s->stopped) && !s->running;
  });
}

void RoutineRunner::Wait(RoutineSlot& waiting, RoutineSlot& target) {
  Park(waiting);
  target.waiters.push_back(waiting.weak_from_this());
}

std::uint64_t RoutineRunner::Park(RoutineSlot& waiting) {
  waiting.waiting = true;
  return ++waiting.waitCount;
}

void RoutineRunner::Wake(RoutineSlot& parked, std::uint64_t wait) {
  if (parked.finished || parked.stopped || !parked.waiting || parked.waitCount != wait) return;
  // Due again: ResumeAll picks it up in this frame's pass unless it has run in it already.
  parked.waiting = false;
}

// ---- the game-facing side of routines ----

bool RoutineHandle::IsRunning() const {
  auto slot = slot_.lock();
  return slot && !slot->finished && !slot->stopped;
}

bool RoutineHandle::Awaiter::await_ready() const noexcept {
  auto slot = target.lock();
  return !slot || slot->finished || slot->stopped;
}

void RoutineHandle::Awaiter::await_suspend(Routine::Handle waiting) {
  RoutineRunner::Wait(*waiting.promise().slot, *target.lock());
}

ParkedRoutine ParkedRoutine::Park(Routine::Handle waiting) {
  RoutineSlot& slot = *waiting.promise().slot;
  ParkedRoutine parked;
  parked.park_ = RoutineRunner::Park(slot);
  parked.slot_ = slot.weak_from_this();
  return parked;
}

void ParkedRoutine::Wake() {
  if (auto slot = slot_.lock()) RoutineRunner::Wake(*slot, park_);
  slot_.reset();
}

bool Routine::ChildAwaiter::await_suspend(Routine::Handle waiting) {
  RoutineSlot& parent = *waiting.promise().slot;
  Runtime& runtime = Runtime::Current();
  RoutineHandle handle =
      runtime.routines().Start(*parent.owner, std::move(child), runtime.clock().frameCount);
  if (!handle.IsRunning()) return false;  // ended within its first step: go straight on
  started = handle.slot_;
  RoutineRunner::Wait(parent, *started.lock());
  return true;
}

}  // namespace paw
