// The replaced global operator new of the allocation tests, and the allocation functions
// handed to Bullet: they count while asked to, and with PAW_ALLOC_TRACES set keep where the
// counted allocations were made.
#include "tests/alloc/allocation_counter.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include <LinearMath/btAlignedAllocator.h>
#include <dlfcn.h>
#include <execinfo.h>

namespace {
using paw::allocations;
using paw::counting;

// With PAW_ALLOC_TRACES set in the environment, where each counted allocation was made is
// kept (the first few of each count, in fixed room, so keeping them allocates nothing) for
// PrintAllocationTraces.
constexpr int kMaxTraces = 32;
constexpr int kTraceDepth = 24;
struct Trace {
  std::array<void*, kTraceDepth> frames;
  int depth;
};
std::array<Trace, kMaxTraces> traces;
std::atomic<int> traceCount{0};
std::atomic<int> tracing{-1};  // -1 until the environment has been read

bool Tracing() {
  if (tracing < 0) {
    counting = false;
    tracing = std::getenv("PAW_ALLOC_TRACES") ? 1 : 0;
    if (tracing) {
      // The first backtrace loads the unwinder, which allocates: done here, uncounted.
      void* frame = nullptr;
      backtrace(&frame, 1);
    }
    counting = true;
  }
  return tracing > 0;
}

void KeepTrace() {
  if (!Tracing()) return;
  const int i = traceCount.fetch_add(1);
  if (i >= kMaxTraces) return;
  traces[static_cast<size_t>(i)].depth =
      backtrace(traces[static_cast<size_t>(i)].frames.data(), kTraceDepth);
}
}  // namespace

namespace paw {
void ForgetAllocationTraces() {
  traceCount = 0;
}

void PrintAllocationTraces() {
  const int kept = std::min(traceCount.load(), kMaxTraces);
  for (int i = 0; i < kept; ++i) {
    std::fputs("allocation:\n", stderr);
    backtrace_symbols_fd(traces[static_cast<size_t>(i)].frames.data(),
                         traces[static_cast<size_t>(i)].depth, 2);
  }
}
}  // namespace paw

namespace paw {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
std::atomic<bool> splitLibraries{false};
std::atomic<long> libraryAllocations{0};
std::atomic<long> bulletAllocations{0};
}  // namespace paw

namespace {
using paw::libraryAllocations;
using paw::splitLibraries;

/// The shared object that holds `code` (its load address); null when unknown.
const void* ObjectOf(const void* code) {
  Dl_info info{};
  return dladdr(code, &info) ? info.dli_fbase : nullptr;
}

/// Whether `code` is the standard library's: in its shared object, or one of its templates
/// made in this executable (a library calling std::string's members may be handed this
/// executable's copy of them: LLVM's strings growing as the GL driver builds a shader).
bool InStandardLibrary(const void* code) {
  static const void* standard = ObjectOf(reinterpret_cast<const void*>(&std::terminate));
  Dl_info info{};
  if (!dladdr(code, &info)) return false;
  if (info.dli_fbase == standard) return true;
  const char* name = info.dli_sname;
  return name && (std::strncmp(name, "_ZNSt", 5) == 0 || std::strncmp(name, "_ZNKSt", 6) == 0 ||
                  std::strncmp(name, "_ZSt", 4) == 0);
}

/// Whether the allocation whose operator new returns to `caller` was asked for by a shared
/// library. The standard library's own functions (a string growing, say) are looked past to
/// the code that called them.
bool AskedByLibrary(const void* caller) {
  static const void* self = ObjectOf(reinterpret_cast<const void*>(&AskedByLibrary));
  if (!InStandardLibrary(caller)) return ObjectOf(caller) != self;
  std::array<void*, kTraceDepth> frames{};
  const int depth = backtrace(frames.data(), kTraceDepth);
  int i = 0;
  while (i < depth && frames[static_cast<size_t>(i)] != caller)
    ++i;
  while (i < depth && InStandardLibrary(frames[static_cast<size_t>(i)]))
    ++i;
  return i < depth && ObjectOf(frames[static_cast<size_t>(i)]) != self;
}

/// Set while this thread looks up who asked: what the look-up allocates is not counted.
thread_local bool looking = false;

void* Allocate(std::size_t size, const void* caller) {
  if (counting.load(std::memory_order_relaxed) && !looking) {
    looking = true;
    const bool library = splitLibraries && AskedByLibrary(caller);
    looking = false;
    if (library) {
      libraryAllocations.fetch_add(1);
    } else {
      allocations.fetch_add(1);
      KeepTrace();
    }
  }
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
}  // namespace

namespace {
// Bullet's allocator, counted: memory zeroed as Bullet's own default does, so nothing Bullet
// does changes under the count.
void* AllocateForBullet(size_t size) {
  if (counting.load(std::memory_order_relaxed)) {
    paw::bulletAllocations.fetch_add(1);
    KeepTrace();
  }
  void* p = std::malloc(size ? size : 1);
  if (p) std::memset(p, 0, size);
  return p;
}
void FreeForBullet(void* p) {
  std::free(p);
}
// Handed over before any test runs; memory Bullet took before is freed the same way.
[[maybe_unused]] const bool bulletCounted =
    (btAlignedAllocSetCustom(AllocateForBullet, FreeForBullet), true);
}  // namespace

void* operator new(std::size_t size) {
  return Allocate(size, __builtin_return_address(0));
}
void* operator new[](std::size_t size) {
  return Allocate(size, __builtin_return_address(0));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size, __builtin_return_address(0));
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size, __builtin_return_address(0));
  } catch (...) {
    return nullptr;
  }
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
