// InlineFunction: a copyable callable kept inside the object that holds it, never on the heap.
// The scene hands its cues and widgets small closures that capture weak handles to what they
// watch; a std::function keeps any closure bigger than two pointers on the heap, and a stage
// load makes a hundred of them. A closure too big for the room is a compile error: capture
// less, or give the room.
#pragma once

#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace paw {

/// Room for a closure of two weak handles (Ref<T>) and a little more.
inline constexpr std::size_t kInlineFunctionRoom = 104;

template <class Signature, std::size_t Room = kInlineFunctionRoom>
class InlineFunction;

template <class R, class... Args, std::size_t Room>
class InlineFunction<R(Args...), Room> {
 public:
  InlineFunction() = default;
  InlineFunction(std::nullptr_t) {}

  template <class F>
  requires(!std::is_same_v<std::remove_cvref_t<F>, InlineFunction> &&
           std::is_invocable_r_v<R, std::remove_cvref_t<F>&, Args...>) InlineFunction(F&& f) {
    Emplace(std::forward<F>(f));
  }

  InlineFunction(const InlineFunction& other) : ops_(other.ops_) {
    if (ops_) ops_->copy(room_, other.room_);
  }
  InlineFunction(InlineFunction&& other) noexcept : ops_(other.ops_) {
    if (ops_) ops_->move(room_, other.room_);
    other.ops_ = nullptr;
  }
  InlineFunction& operator=(const InlineFunction& other) {
    if (&other == this) return *this;
    Reset();
    if (other.ops_) other.ops_->copy(room_, other.room_);
    ops_ = other.ops_;
    return *this;
  }
  InlineFunction& operator=(InlineFunction&& other) noexcept {
    if (&other == this) return *this;
    Reset();
    if (other.ops_) other.ops_->move(room_, other.room_);
    ops_ = other.ops_;
    other.ops_ = nullptr;
    return *this;
  }
  InlineFunction& operator=(std::nullptr_t) {
    Reset();
    return *this;
  }
  template <class F>
  requires(!std::is_same_v<std::remove_cvref_t<F>, InlineFunction> &&
           std::is_invocable_r_v<R, std::remove_cvref_t<F>&, Args...>) InlineFunction&
  operator=(F&& f) {
    Reset();
    Emplace(std::forward<F>(f));
    return *this;
  }
  ~InlineFunction() { Reset(); }

  explicit operator bool() const { return ops_ != nullptr; }

  /// Calling an empty one throws std::bad_function_call, as an empty std::function does.
  R operator()(Args... args) const {
    if (!ops_) throw std::bad_function_call();
    return ops_->call(room_, std::forward<Args>(args)...);
  }

 private:
  struct Ops {
    R (*call)(const void*, Args&&...);
    void (*copy)(void* to, const void* from);
    void (*move)(void* to, void* from);
    void (*destroy)(void*);
  };

  template <class Fn>
  static constexpr Ops kOps{
      [](const void* f, Args&&... args) -> R {
        // Called as std::function calls: the closure may keep state it changes.
        return std::invoke(*static_cast<Fn*>(const_cast<void*>(f)), std::forward<Args>(args)...);
      },
      [](void* to, const void* from) { ::new (to) Fn(*static_cast<const Fn*>(from)); },
      [](void* to, void* from) {
        ::new (to) Fn(std::move(*static_cast<Fn*>(from)));
        static_cast<Fn*>(from)->~Fn();
      },
      [](void* f) { static_cast<Fn*>(f)->~Fn(); },
  };

  template <class F>
  void Emplace(F&& f) {
    using Fn = std::remove_cvref_t<F>;
    static_assert(sizeof(Fn) <= Room, "the closure is too big for an InlineFunction's room");
    static_assert(alignof(Fn) <= alignof(std::max_align_t), "the closure is over-aligned");
    static_assert(std::is_copy_constructible_v<Fn>, "the closure must be copyable");
    if constexpr (std::is_pointer_v<Fn> || std::is_member_pointer_v<Fn>) {
      if (f == nullptr) return;
    }
    ::new (static_cast<void*>(room_)) Fn(std::forward<F>(f));
    ops_ = &kOps<Fn>;
  }
  void Reset() {
    if (ops_) ops_->destroy(room_);
    ops_ = nullptr;
  }

  const Ops* ops_ = nullptr;
  alignas(std::max_align_t) unsigned char room_[Room];
};

}  // namespace paw
