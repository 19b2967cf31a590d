// Allocation counting for the allocation tests: every heap allocation made while `counting`
// is set adds one to `allocations` (this executable replaces the global operator new).
#pragma once

#include <atomic>

namespace paw {

extern std::atomic<bool> counting;
extern std::atomic<long> allocations;
/// With `splitLibraries` set, a counted allocation asked for by a shared library (the GL
/// driver's shader compiler, say; known by the code that called operator new, past the
/// standard library's own) adds to `libraryAllocations` instead of `allocations`.
extern std::atomic<bool> splitLibraries;
extern std::atomic<long> libraryAllocations;

/// With PAW_ALLOC_TRACES set in the environment: prints to standard error where the
/// allocations counted by the last AllocationsDuring were made (the first few), to find one
/// that a test reports. Without it, prints nothing.
void PrintAllocationTraces();
void ForgetAllocationTraces();

/// Heap allocations made while `frames` runs.
template <class F>
long AllocationsDuring(F&& frames) {
  ForgetAllocationTraces();
  allocations = 0;
  counting = true;
  frames();
  counting = false;
  return allocations.load();
}

}  // namespace paw
