// The registry through which game code reaches outside services (store, analytics, ads, ...).
// app/ fills it with real or simulated backends; test fixtures put fakes in their place.
// The services belong to the current run: each runtime has its own table, and destroying the
// runtime destroys them, after the run's objects (which may still call them while they die).
#pragma once

#include <atomic>
#include <cassert>
#include <cstddef>
#include <memory>

namespace paw {

namespace detail {
/// An installed service, deleted through its own interface.
using ServicePtr = std::unique_ptr<void, void (*)(void*)>;

/// Numbers the interfaces in the order they are first used; an interface's number is its
/// slot in every runtime's service table.
inline std::size_t NewServiceSlot() {
  static std::atomic<std::size_t> next{0};
  return next++;
}
template <class I>
std::size_t ServiceSlot() {
  static const std::size_t slot = NewServiceSlot();
  return slot;
}

/// Into the current runtime's table; stops the program when there is no runtime.
void InstallService(std::size_t slot, ServicePtr service);
/// Null when nothing is installed in the slot, or when there is no runtime at all.
void* FindService(std::size_t slot);
}  // namespace detail

/// Every call is for the current runtime's table. Without a runtime there is no run to own a
/// service: Set stops the program with a message, Find gives null and Get asserts.
class Services {
 public:
  /// Installs the implementation of interface I, replacing (and destroying) any earlier one.
  template <class I>
  static void Set(std::unique_ptr<I> service) {
    detail::InstallService(detail::ServiceSlot<I>(),
                           detail::ServicePtr(service.release(), &Delete<I>));
  }
  /// The installed implementation of I; asserts that there is one.
  template <class I>
  static I& Get() {
    I* service = Find<I>();
    assert(service && "service used before app/ or the test fixture installed it");
    return *service;
  }
  template <class I>
  static I* Find() {
    return static_cast<I*>(detail::FindService(detail::ServiceSlot<I>()));
  }

 private:
  template <class I>
  static void Delete(void* service) {
    delete static_cast<I*>(service);
  }
};

}  // namespace paw
