// ServiceTable: one runtime's installed services, a slot per interface (numbered by
// detail::ServiceSlot), so finding one is an index and two runtimes never share one.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/services.h"

namespace paw::detail {

class ServiceTable {
 public:
  ServiceTable() = default;
  /// Destroys the services, the last interface numbered first.
  ~ServiceTable();
  ServiceTable(const ServiceTable&) = delete;
  ServiceTable& operator=(const ServiceTable&) = delete;

  /// Puts `service` in `slot`. The service it replaces is destroyed after the new one is in
  /// place, so its destructor already finds its successor.
  void Install(std::size_t slot, ServicePtr service);
  void* Find(std::size_t slot) const { return slot < slots_.size() ? slots_[slot].get() : nullptr; }

 private:
  std::vector<ServicePtr> slots_;
};

}  // namespace paw::detail
