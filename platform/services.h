// The registry through which game code reaches outside services (store, analytics, ads, ...).
// app/ fills it with real or simulated backends; test fixtures put fakes in their place.
#pragma once

#include <cassert>
#include <functional>
#include <memory>

namespace paw {

namespace detail {
/// Remembers how to empty one slot, so Services::Clear can empty them all.
void RegisterServiceSlotReset(void (*reset)());
}  // namespace detail

class Services {
 public:
  /// Installs the implementation of interface I, replacing any earlier one.
  template <class I>
  static void Set(std::unique_ptr<I> service) {
    static bool registered = (detail::RegisterServiceSlotReset(&Slot<I>::Reset), true);
    (void)registered;
    Slot<I>::instance = std::move(service);
  }
  /// The installed implementation of I; asserts that there is one.
  template <class I>
  static I& Get() {
    assert(Slot<I>::instance && "service used before app/ or the test fixture installed it");
    return *Slot<I>::instance;
  }
  template <class I>
  static I* Find() {
    return Slot<I>::instance.get();
  }
  /// Removes every installed service (end of a run, end of a test).
  static void Clear();

 private:
  template <class I>
  struct Slot {
    static inline std::unique_ptr<I> instance;
    static void Reset() { instance.reset(); }
  };
};

}  // namespace paw
