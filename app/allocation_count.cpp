// AllocationCount: the source is set once at start-up, before any frame.
#include "app/allocation_count.h"

namespace paw {

namespace {
std::uint64_t (*countSource)() = nullptr;  // set once by main, read on the main thread
}  // namespace

std::optional<std::uint64_t> AllocationCount::Now() {
  if (!countSource) return std::nullopt;
  return countSource();
}

void AllocationCount::SetSource(std::uint64_t (*source)()) {
  countSource = source;
}

}  // namespace paw
