// The service registry's calls, routed to the current runtime's table.
#include <utility>

#include "engine/runtime.h"
#include "engine/service_table.h"

namespace paw::detail {

ServiceTable::~ServiceTable() {
  while (!slots_.empty()) {
    // Out of the table before it dies, so a destructor that looks it up finds nothing.
    ServicePtr last = std::move(slots_.back());
    slots_.pop_back();
  }
}

void ServiceTable::Install(std::size_t slot, ServicePtr service) {
  while (slots_.size() <= slot)
    slots_.emplace_back(nullptr, nullptr);
  std::swap(slots_[slot], service);
  // `service` now holds the one replaced, destroyed on return.
}

void InstallService(std::size_t slot, ServicePtr service) {
  Runtime::CurrentFor("Services::Set").services().Install(slot, std::move(service));
}

void* FindService(std::size_t slot) {
  return Runtime::HasCurrent() ? Runtime::Current().services().Find(slot) : nullptr;
}

}  // namespace paw::detail
