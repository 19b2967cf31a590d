// Callbacks bound to a component through a Ref: a service's completion, a timer or a control's
// press calls a method of the component while the component lives, and does nothing at all
// once it is gone. Bind on the main thread; a call made from another thread (an ad SDK's) is
// handed to the main-thread queue and delivered at the start of the next frame, so the
// component is only ever touched on the main thread.
//
//   ads->Load(unit, BindTo(*this, &RewardedAds::OnLoaded));          // a method
//   sdk->Show(BindTo(*this, [](RewardedAds& ads, bool ok) { ... }));  // or a call on it
#pragma once

#include <concepts>
#include <functional>
#include <type_traits>
#include <utility>

#include "platform/engine/home_thread.h"
#include "platform/engine/main_thread.h"
#include "platform/engine/object.h"

namespace paw {

/// Calls `call` on the bound component with the callback's arguments. Copyable and usable
/// wherever a std::function of a matching signature is expected; the copies share nothing but
/// the weak handle, so any of them may outlive the component.
template <class C, class F>
class BoundCallback {
 public:
  BoundCallback(C& target, F call) : target_(&target), call_(std::move(call)) {}

  template <class... A>
  requires std::invocable<const F&, C&, A...>
  void operator()(A&&... args) const {
    if (home_.IsCurrent()) {
      Deliver(std::forward<A>(args)...);
      return;
    }
    // The arguments travel by value: the caller's references end with its call.
    MainThread::Post([self = *this, ... values = std::decay_t<A>(std::forward<A>(args))]() mutable {
      self.Deliver(std::move(values)...);
    });
  }

  /// The component the next call would reach, or nullptr once it is gone. Main thread only.
  C* target() const {
    C* target = target_.get();
    return target && !target->destroyRequested() ? target : nullptr;
  }

 private:
  template <class... A>
  void Deliver(A&&... args) const {
    // A component whose destruction has begun (it is in OnDestroy) counts as gone too.
    if (C* target = this->target()) std::invoke(call_, *target, std::forward<A>(args)...);
  }

  Ref<C> target_;
  F call_;
  detail::HomeThread home_;
};

/// Binds `call` (a method of C or one of its bases, or a callable taking C& first) to
/// `target` through a weak handle.
template <class C, class F>
requires std::derived_from<C, Object> BoundCallback<C, std::decay_t<F>> BindTo(C& target,
                                                                               F&& call) {
  return BoundCallback<C, std::decay_t<F>>(target, std::forward<F>(call));
}

}  // namespace paw
