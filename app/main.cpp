// pawstrike: the game's executable. It counts its heap allocations (one relaxed atomic add
// each) for the frame figures of the overlay and the trace.
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "app/allocation_count.h"
#include "app/run_app.h"

#if defined(__SANITIZE_ADDRESS__)
// Sanitizer builds: SDL's start-up leaves a D-Bus buffer for the life of the process, inside
// the system library; the same entry as tests/lsan.supp, so a run by hand reports only ours.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n";
}
#else
namespace {
std::atomic<std::uint64_t> allocations{0};

void* Allocate(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
}  // namespace

// The sanitizers keep their own operator new; the others count here.
void* operator new(std::size_t size) {
  return Allocate(size);
}
void* operator new[](std::size_t size) {
  return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size ? size : 1);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
#endif

int main(int argc, char** argv) {
#if !defined(__SANITIZE_ADDRESS__)
  paw::AllocationCount::SetSource([] { return allocations.load(std::memory_order_relaxed); });
#endif
  return paw::RunApp(argc, argv);
}
