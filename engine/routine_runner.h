// RoutineRunner: owns every started routine, resumes each once per frame, wakes routines
// that wait on another one as soon as it ends and those parked on a service's answer once
// it has arrived, and stops the routines of deactivated or destroyed objects.
//
// A fighter starts a routine at every state change, so nothing here goes to the heap once a
// fight is warm: slots of ended routines are reused for later ones, their lists keep their
// room, and routine frames come from the runner's pool of ended frames.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/block_pool.h"
#include "platform/engine/component.h"
#include "platform/engine/routine.h"

namespace paw {

namespace detail {
struct RoutineSlot;
/// A slot in one of its uses: the waiter to wake stays the routine that waited.
struct SlotUse {
  RoutineSlot* slot = nullptr;
  std::uint64_t use = 0;
};

struct RoutineSlot : std::enable_shared_from_this<RoutineSlot> {
  Routine::Handle frame;
  Component* owner = nullptr;
  Ref<Component> ownerRef;
  /// Counts the routines this slot has held; handles name the use they were given for.
  std::uint64_t use = 0;
  /// The frame in which the routine last ran a step; a routine runs at most one step a frame.
  int lastStepFrame = -1;
  bool finished = false;
  bool stopped = false;
  bool running = false;  // inside resume(): its frame must not be destroyed yet
  bool waiting = false;  // suspended on another routine or parked on an answer
  /// Counts the routine's waits, so a wake meant for an earlier wait is told apart. It goes
  /// on counting over the slot's uses, so a wake meant for an earlier routine is too.
  std::uint64_t waitCount = 0;
  std::vector<SlotUse> waiters;
};
}  // namespace detail

class RoutineRunner {
 public:
  RoutineRunner() = default;
  RoutineRunner(const RoutineRunner&) = delete;
  RoutineRunner& operator=(const RoutineRunner&) = delete;
  ~RoutineRunner();

  /// Takes over `routine`, runs its first step now, and returns a handle to it.
  RoutineHandle Start(Component& owner, Routine routine, int frame);
  /// Resumes every routine that is due, once; called by the runtime's routine phase.
  void ResumeAll(int frame);
  /// Stops every routine owned by a component of `object` (not its children).
  void StopOwnedBy(const GameObject& object);
  void StopOwnedBy(const Component& owner);
  void Stop(detail::RoutineSlot& slot);
  /// Stops everything without resuming anything (runtime shutdown, scene load).
  void StopAll();
  /// Routines started and not yet cleared away after their end.
  size_t count() const { return active_.size(); }
  /// Slots made so far, in use or kept for reuse.
  size_t slotCount() const { return slots_.size(); }
  /// Where this runner's routine frames come from.
  BlockPool& framePool() { return framePool_; }

  /// Parks `waiting` until `target` ends; used by the awaiters.
  static void Wait(detail::RoutineSlot& waiting, detail::RoutineSlot& target);
  /// Parks `waiting` until Wake; returns the number of this wait.
  static std::uint64_t Park(detail::RoutineSlot& waiting);
  /// Makes a routine parked by wait number `wait` due again.
  static void Wake(detail::RoutineSlot& parked, std::uint64_t wait);

 private:
  detail::RoutineSlot& TakeSlot();
  void Resume(detail::RoutineSlot& slot, int frame);
  void Finish(detail::RoutineSlot& slot, int frame);
  void ReleaseFrame(detail::RoutineSlot& slot);
  void Compact();

  // Declared first so that it outlives the frames the runner still destroys.
  BlockPool framePool_;
  /// Every slot made, for the runner's life: handles hold them weakly.
  std::vector<std::shared_ptr<detail::RoutineSlot>> slots_;
  /// The slots of started routines, in start order (the resume order).
  std::vector<detail::RoutineSlot*> active_;
  /// Slots whose routine has ended and been cleared away, ready for reuse.
  std::vector<detail::RoutineSlot*> free_;
};

}  // namespace paw
