// The routine runner: one slot per started routine, resumed once per frame in start order.
// Slots and frames of ended routines are kept and reused.
#include "engine/routine_runner.h"

#include <algorithm>

#include "engine/runtime.h"

namespace paw {

using detail::RoutineSlot;
using detail::SlotUse;

RoutineRunner::~RoutineRunner() {
  StopAll();
}

RoutineSlot& RoutineRunner::TakeSlot() {
  RoutineSlot* slot = nullptr;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    slots_.push_back(std::make_shared<RoutineSlot>());
    slot = slots_.back().get();
    // Room enough that clearing slots away never has to grow the free list.
    free_.reserve(slots_.capacity());
  }
  ++slot->use;
  slot->lastStepFrame = -1;
  slot->finished = slot->stopped = slot->running = slot->waiting = false;
  slot->waiters.clear();
  return *slot;
}

RoutineHandle RoutineRunner::Start(Component& owner, Routine routine, int frame) {
  Routine::Handle handle = routine.Release();
  if (!handle) return {};
  RoutineSlot& slot = TakeSlot();
  slot.frame = handle;
  slot.owner = &owner;
  slot.ownerRef = Ref<Component>(&owner);
  handle.promise().slot = &slot;
  active_.push_back(&slot);
  RoutineHandle result{slot.weak_from_this(), slot.use};
  Resume(slot, frame);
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
  std::vector<SlotUse> waiters;
  waiters.swap(slot.waiters);
  for (const SlotUse& entry : waiters) {
    RoutineSlot& waiter = *entry.slot;
    if (waiter.use != entry.use || !waiter.waiting || waiter.stopped) continue;
    waiter.waiting = false;
    Resume(waiter, frame);
  }
  // The list's room goes back to the slot, unless the slot already holds another routine
  // that has waiters of its own.
  waiters.clear();
  if (slot.waiters.empty()) slot.waiters.swap(waiters);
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
  for (const SlotUse& entry : slot.waiters)
    if (entry.slot->use == entry.use) entry.slot->waiting = false;
  slot.waiters.clear();
}

void RoutineRunner::ResumeAll(int frame) {
  // Routines started during this pass are appended and have had their step for this frame.
  const size_t count = active_.size();
  for (size_t i = 0; i < count && i < active_.size(); ++i) {
    RoutineSlot& slot = *active_[i];
    if (slot.finished || slot.stopped || slot.waiting || slot.lastStepFrame == frame) continue;
    Resume(slot, frame);
  }
  Compact();
}

void RoutineRunner::StopOwnedBy(const GameObject& object) {
  for (size_t i = 0; i < active_.size(); ++i) {
    RoutineSlot& slot = *active_[i];
    if (!slot.finished && !slot.stopped && &slot.owner->gameObject() == &object) Stop(slot);
  }
}

void RoutineRunner::StopOwnedBy(const Component& owner) {
  for (size_t i = 0; i < active_.size(); ++i) {
    RoutineSlot& slot = *active_[i];
    if (!slot.finished && !slot.stopped && slot.owner == &owner) Stop(slot);
  }
}

void RoutineRunner::StopAll() {
  for (size_t i = 0; i < active_.size(); ++i)
    Stop(*active_[i]);
  Compact();
}

void RoutineRunner::Compact() {
  std::erase_if(active_, [this](RoutineSlot* slot) {
    if (!(slot->finished || slot->stopped) || slot->running) return false;
    slot->owner = nullptr;
    slot->ownerRef = {};
    free_.push_back(slot);
    return true;
  });
}

void RoutineRunner::Wait(RoutineSlot& waiting, RoutineSlot& target) {
  Park(waiting);
  target.waiters.push_back(SlotUse{&waiting, waiting.use});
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

namespace detail {
void* AllocateRoutineFrame(std::size_t size) {
  if (Runtime::HasCurrent()) return Runtime::Current().routines().framePool().Allocate(size);
  return BlockPool::AllocateUnpooled(size);
}

void FreeRoutineFrame(void* frame, std::size_t size) noexcept {
  if (Runtime::HasCurrent())
    Runtime::Current().routines().framePool().Free(frame, size);
  else
    BlockPool::FreeUnpooled(frame);
}
}  // namespace detail

std::shared_ptr<RoutineSlot> RoutineHandle::Lock() const {
  auto slot = slot_.lock();
  if (slot && slot->use != use_) slot.reset();
  return slot;
}

bool RoutineHandle::IsRunning() const {
  auto slot = Lock();
  return slot && !slot->finished && !slot->stopped;
}

void RoutineHandle::Awaiter::await_suspend(Routine::Handle waiting) {
  RoutineRunner::Wait(*waiting.promise().slot, *target.Lock());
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
  started = runtime.routines().Start(*parent.owner, std::move(child), runtime.clock().frameCount);
  if (!started.IsRunning()) return false;  // ended within its first step: go straight on
  RoutineRunner::Wait(parent, *started.Lock());
  return true;
}

}  // namespace paw
