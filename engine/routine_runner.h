// RoutineRunner: owns every started routine, resumes each once per frame, wakes routines
// that wait on another one as soon as it ends and those parked on a service's answer once
// it has arrived, and stops the routines of deactivated or destroyed objects.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/routine.h"

namespace paw {

namespace detail {
struct RoutineSlot : std::enable_shared_from_this<RoutineSlot> {
  Routine::Handle frame;
  Component* owner = nullptr;
  Ref<Component> ownerRef;
  /// The frame in which the routine last ran a step; a routine runs at most one step a frame.
  int lastStepFrame = -1;
  bool finished = false;
  bool stopped = false;
  bool running = false;  // inside resume(): its frame must not be destroyed yet
  bool waiting = false;  // suspended on another routine or parked on an answer
  /// Counts the routine's waits, so a wake meant for an earlier wait is told apart.
  std::uint64_t waitCount = 0;
  std::vector<std::weak_ptr<RoutineSlot>> waiters;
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
  size_t count() const { return slots_.size(); }

  /// Parks `waiting` until `target` ends; used by the awaiters.
  static void Wait(detail::RoutineSlot& waiting, detail::RoutineSlot& target);
  /// Parks `waiting` until Wake; returns the number of this wait.
  static std::uint64_t Park(detail::RoutineSlot& waiting);
  /// Makes a routine parked by wait number `wait` due again.
  static void Wake(detail::RoutineSlot& parked, std::uint64_t wait);

 private:
  void Resume(detail::RoutineSlot& slot, int frame);
  void Finish(detail::RoutineSlot& slot, int frame);
  void ReleaseFrame(detail::RoutineSlot& slot);
  void Compact();

  std::vector<std::shared_ptr<detail::RoutineSlot>> slots_;
};

}  // namespace paw
