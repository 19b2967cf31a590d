// AllocationCount: how many heap allocations the process has made, for the frame figures a
// developer sees (the overlay, the trace's "frame" events). The executable counts them in its
// own operator new and says so here; a program that does not (the tests) has no count.
#pragma once

#include <cstdint>
#include <optional>

namespace paw {

class AllocationCount {
 public:
  /// Allocations so far, when the program counts them.
  static std::optional<std::uint64_t> Now();
  /// Installed once by the executable: the function that reads its counter.
  static void SetSource(std::uint64_t (*source)());
};

}  // namespace paw
