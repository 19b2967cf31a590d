// The service registry's reset list.
#include <vector>

#include "platform/services.h"

namespace paw {

namespace {
std::vector<void (*)()>& Resets() {
  static std::vector<void (*)()> resets;
  return resets;
}
}  // namespace

void detail::RegisterServiceSlotReset(void (*reset)()) {
  Resets().push_back(reset);
}

void Services::Clear() {
  for (auto reset : Resets())
    reset();
}

}  // namespace paw
