// StateMachine: the fighters' state routines. An owner (a fighter such as Cat) derives from
// StateMachine<Owner, State>; its main routine FSMMain starts the routine "On<State>" of the
// current state by name and waits for it to end, again and again. A state change only sets
// the fields; the running state routine sees it at its next frame and ends.
//
// A state routine of an owner has this shape:
//
//   Routine Cat::OnAttack() {
//     /* entry actions */
//     while (true) {
//       co_await NextFrame{};
//       if (_isNewState) co_return;
//       /* per-frame body, which may call SetState */
//       if (_isNewState) co_return;
//     }
//   }
//
// The owner provides `static std::string_view StateName(State)` and `kStateRoutines`, its
// state routines in the order of its states (`static constexpr std::array<Routine
// (Owner::*)(), N>`); the machine starts the routine of the state named by "On" + StateName.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/engine.h"

namespace paw {

template <class Owner, class StateEnum>
class StateMachine : public Behaviour<Owner> {
 public:
  using State = StateEnum;

  /// The state whose routine runs or is about to run.
  State currentState = State{};
  /// Seconds since the last state change, advanced by UpdateFSM.
  float stateTime = 0;

  /// Takes effect on the fields at once and on the running routine at its next frame.
  void SetState(State newState) {
    currentState = newState;
    _isNewState = true;
    stateTime = 0;
  }

  Routine ResolveRoutine(std::string_view name) override {
    if (name == "FSMMain") return FSMMain();
    constexpr std::string_view kPrefix = "On";
    if (!name.starts_with(kPrefix)) return {};
    const std::string_view state = name.substr(kPrefix.size());
    const auto& routines = Owner::kStateRoutines;
    for (std::size_t i = 0; i < routines.size(); ++i)
      if (Owner::StateName(static_cast<State>(i)) == state)
        return (static_cast<Owner&>(*this).*routines[i])();
    return {};
  }

 protected:
  /// Raised by every state change; lowered by FSMMain just before it starts a state routine.
  bool _isNewState = false;

  /// Puts the owner in its first state (value 0) and starts FSMMain, whose first pass runs
  /// that state's entry actions inside this call.
  void AwakeFSM() {
    currentState = State{};
    _isNewState = true;
    stateTime = 0;
    this->StartRoutine("FSMMain");
  }
  /// One physics step of the owner's clock.
  void UpdateFSM() { stateTime += Time::fixedDeltaTime(); }

  Routine FSMMain() {
    while (Application::isPlaying()) {
      _isNewState = false;
      const std::string name = "On" + std::string(Owner::StateName(currentState));
      RoutineHandle running = this->StartRoutine(name);
      if (running.IsRunning())
        co_await running;
      else
        // Unknown name (logged by StartRoutine) or a routine that ended at once: wait a
        // frame rather than spin.
        co_await NextFrame{};
    }
  }
};

}  // namespace paw
