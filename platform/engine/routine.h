// Routines: C++20 coroutines that the runtime resumes once per frame, after Update. A routine
// waits for the next frame with `co_await NextFrame{}`, for another routine with
// `co_await routine` (a Routine not yet started, which then runs as a child, or the handle
// of one that runs already), and for a service's answer with `co_await completion`
// (platform/engine/completion.h).
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <memory>
#include <utility>

namespace paw {

namespace detail {
struct RoutineSlot;
}

class Routine {
 public:
  struct promise_type {
    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    // The runner destroys finished frames itself.
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    detail::RoutineSlot* slot = nullptr;
    std::exception_ptr error;
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  /// False for the empty routine that a failed name resolution gives.
  explicit operator bool() const { return static_cast<bool>(handle_); }
  /// Hands the frame over to the runner.
  Handle Release() { return std::exchange(handle_, {}); }

  struct ChildAwaiter;
  /// `co_await SomeRoutine()`: starts it as a routine of the same owner and waits until it ends.
  ChildAwaiter operator co_await() &&;

 private:
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

/// Weak handle to a started routine: tells whether it still runs and can be awaited.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::weak_ptr<detail::RoutineSlot> slot) : slot_(std::move(slot)) {}

  /// True while the routine has neither ended nor been stopped.
  bool IsRunning() const;
  explicit operator bool() const { return IsRunning(); }

  struct Awaiter {
    std::weak_ptr<detail::RoutineSlot> target;
    bool await_ready() const noexcept;
    void await_suspend(Routine::Handle waiting);
    void await_resume() const noexcept {}
  };
  Awaiter operator co_await() const { return Awaiter{slot_}; }

 private:
  friend class Component;
  friend struct Routine::ChildAwaiter;
  std::weak_ptr<detail::RoutineSlot> slot_;
};

struct Routine::ChildAwaiter {
  Routine child;
  std::weak_ptr<detail::RoutineSlot> started;
  bool await_ready() const noexcept { return !child; }
  /// Starts the child at once; suspends only if it did not end within its first step.
  bool await_suspend(Routine::Handle waiting);
  void await_resume() const noexcept {}
};

inline Routine::ChildAwaiter Routine::operator co_await() && {
  return ChildAwaiter{std::move(*this), {}};
}

/// A routine suspended until something outside the routines wakes it (a service's answer).
/// An awaiter parks the routine in its await_suspend; Wake makes it due again, so it resumes
/// in the next routine pass in which it has not yet run. Waking a routine that has been
/// stopped meanwhile, or that no longer waits on this park, does nothing.
class ParkedRoutine {
 public:
  ParkedRoutine() = default;
  static ParkedRoutine Park(Routine::Handle waiting);
  void Wake();

 private:
  std::weak_ptr<detail::RoutineSlot> slot_;
  std::uint64_t park_ = 0;
};

/// `co_await NextFrame{}`: resume in the next frame's routine pass.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle) const noexcept {}
  void await_resume() const noexcept {}
};

}  // namespace paw
