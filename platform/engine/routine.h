// Routines: C++20 coroutines that the runtime resumes once per frame, after Update. A routine
// waits for the next frame with `co_await NextFrame{}`, for another routine with
// `co_await routine` (a Routine not yet started, which then runs as a child, or the handle
// of one that runs already), and for a service's answer with `co_await completion`
// (platform/engine/completion.h).
#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <utility>

namespace paw {

namespace detail {
struct RoutineSlot;
/// Memory for routine frames, from the current runtime's pool of ended frames (the heap
/// when no runtime runs): a fighter starts a routine at every state change.
void* AllocateRoutineFrame(std::size_t size);
void FreeRoutineFrame(void* frame, std::size_t size) noexcept;
}  // namespace detail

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
    static void* operator new(std::size_t size) { return detail::AllocateRoutineFrame(size); }
    static void operator delete(void* frame, std::size_t size) noexcept {
      detail::FreeRoutineFrame(frame, size);
    }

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

/// Weak handle to a started routine: tells whether it still runs and can be awaited. The
/// runner reuses the slot of an ended routine for a later one; the handle names the slot's
/// use it was given for, so it never mistakes the later routine for its own.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  RoutineHandle(std::weak_ptr<detail::RoutineSlot> slot, std::uint64_t use)
      : slot_(std::move(slot)), use_(use) {}

  /// True while the routine has neither ended nor been stopped.
  bool IsRunning() const;
  explicit operator bool() const { return IsRunning(); }

  struct Awaiter;
  Awaiter operator co_await() const;

 private:
  friend class Component;
  friend struct Routine::ChildAwaiter;
  /// The slot while it still holds this handle's routine (ended or not), else null.
  std::shared_ptr<detail::RoutineSlot> Lock() const;

  std::weak_ptr<detail::RoutineSlot> slot_;
  std::uint64_t use_ = 0;
};

struct RoutineHandle::Awaiter {
  RoutineHandle target;
  bool await_ready() const noexcept { return !target.IsRunning(); }
  void await_suspend(Routine::Handle waiting);
  void await_resume() const noexcept {}
};

inline RoutineHandle::Awaiter RoutineHandle::operator co_await() const {
  return Awaiter{*this};
}

struct Routine::ChildAwaiter {
  Routine child;
  RoutineHandle started;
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
  /// The slot's wait number, which keeps counting when the slot is reused for another routine.
  std::uint64_t park_ = 0;
};

/// `co_await NextFrame{}`: resume in the next frame's routine pass.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle) const noexcept {}
  void await_resume() const noexcept {}
};

}  // namespace paw
