// Completions: the answer of an outside service's asynchronous call, handed to the service as
// its callback and awaited by a routine instead of polled:
//
//   Completion<ReviewFlowResult> request;
//   client->RequestReviewFlow(request.Callback());
//   const ReviewFlowResult result = co_await request;
//
// The awaiting routine resumes in the first routine pass after the answer has arrived on the
// main thread (an answer that the main-thread queue delivers at the start of a frame is seen
// in that frame's routine pass), never before it. The first answer counts, later ones are
// ignored. An answer given on another thread is handed to the main-thread queue first, so the
// completion is only ever written on the main thread. If the routine ends before the answer
// (its object deactivated or destroyed, the scene reloaded), the late answer lands in state
// that only the callback still holds and wakes nothing.
#pragma once

#include <concepts>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "platform/engine/home_thread.h"
#include "platform/engine/main_thread.h"
#include "platform/engine/routine.h"

namespace paw {

namespace detail {
template <class T>
struct CompletionValue {
  using type = T;
};
template <>
struct CompletionValue<void> {
  using type = std::monostate;
};

/// What a Completion<T>'s callback may be called with: nothing for void, else one value T can
/// be made from.
template <class T, class... A>
concept CompletionArguments = (std::is_void_v<T> && sizeof...(A) == 0) ||
                              (!std::is_void_v<T> && sizeof...(A) == 1 &&
                               std::constructible_from<typename CompletionValue<T>::type, A...>);

template <class T>
struct CompletionState {
  using Value = typename CompletionValue<T>::type;

  template <class... A>
  void Arrive(A&&... answer) {
    if (value) return;
    value.emplace(std::forward<A>(answer)...);
    std::vector<ParkedRoutine> woken = std::move(waiters);
    waiters.clear();
    for (ParkedRoutine& routine : woken)
      routine.Wake();
  }

  std::optional<Value> value;
  std::vector<ParkedRoutine> waiters;
  HomeThread home;
};
}  // namespace detail

/// The callback side of a Completion: give it to the service. Copyable, usable wherever a
/// std::function of the service's signature is expected, callable from any thread.
template <class T>
class CompletionCallback {
  using State = detail::CompletionState<T>;

 public:
  explicit CompletionCallback(std::shared_ptr<State> state) : state_(std::move(state)) {}

  template <class... A>
  requires detail::CompletionArguments<T, A...>
  void operator()(A&&... answer) const {
    if (state_->home.IsCurrent()) {
      state_->Arrive(std::forward<A>(answer)...);
      return;
    }
    MainThread::Post(
        [state = state_, ... values = typename State::Value(std::forward<A>(answer))]() mutable {
          state->Arrive(std::move(values)...);
        });
  }

 private:
  std::shared_ptr<State> state_;
};

/// One answer of type T (void: just "it has ended"). Make it on the main thread, inside the
/// routine that awaits it.
template <class T = void>
class Completion {
  using State = detail::CompletionState<T>;

 public:
  Completion() : state_(std::make_shared<State>()) {}

  /// The callback that delivers the answer; every copy delivers to this completion.
  CompletionCallback<T> Callback() const { return CompletionCallback<T>(state_); }

  /// True once the answer has arrived on the main thread.
  bool done() const { return state_->value.has_value(); }
  /// The answer; only once done().
  const typename State::Value& value() const requires(!std::is_void_v<T>) { return *state_->value; }

  struct Awaiter {
    std::shared_ptr<State> state;
    bool await_ready() const noexcept { return state->value.has_value(); }
    void await_suspend(Routine::Handle waiting) {
      state->waiters.push_back(ParkedRoutine::Park(waiting));
    }
    T await_resume() const {
      if constexpr (!std::is_void_v<T>) return *state->value;
    }
  };
  /// `co_await completion`: the answer, once it has arrived.
  Awaiter operator co_await() const { return Awaiter{state_}; }

 private:
  std::shared_ptr<State> state_;
};

}  // namespace paw
