// BlockPool: size-class free lists of routine frame blocks. Kept blocks are poisoned
// under AddressSanitizer, so a frame used after its routine ended is still reported.
#include "engine/block_pool.h"

#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define PAW_HIDE_BLOCK(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define PAW_SHOW_BLOCK(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define PAW_HIDE_BLOCK(p, n) ((void)(p), (void)(n))
#define PAW_SHOW_BLOCK(p, n) ((void)(p), (void)(n))
#endif

namespace paw {
namespace {

// Index of the size class of a frame of `size` bytes (class i holds (i + 1) * kGrain bytes).
std::size_t ClassOf(std::size_t size) {
  return size == 0 ? 0 : (size - 1) / BlockPool::kGrain;
}

// What a block of a frame of `size` bytes really holds: its class's size when it is kept,
// so that any pool can take any block of the class.
std::size_t BlockBytes(std::size_t size) {
  if (size > BlockPool::kLargestKept) return size;
  return (ClassOf(size) + 1) * BlockPool::kGrain;
}

}  // namespace

BlockPool::~BlockPool() {
  for (std::size_t c = 0; c < kClasses; ++c)
    while (KeptBlock* block = kept_lists_[c]) {
      PAW_SHOW_BLOCK(block, (c + 1) * kGrain);
      kept_lists_[c] = block->next;
      ::operator delete(block);
    }
}

void* BlockPool::Allocate(std::size_t size) {
  if (size > kLargestKept) return AllocateUnpooled(size);
  const std::size_t c = ClassOf(size);
  KeptBlock* block = kept_lists_[c];
  if (!block) return AllocateUnpooled(size);
  PAW_SHOW_BLOCK(block, BlockBytes(size));
  kept_lists_[c] = block->next;
  --kept_;
  return block;
}

void BlockPool::Free(void* memory, std::size_t size) noexcept {
  if (!memory) return;
  if (size > kLargestKept) return FreeUnpooled(memory);
  const std::size_t c = ClassOf(size);
  auto* block = new (memory) KeptBlock{kept_lists_[c]};
  kept_lists_[c] = block;
  ++kept_;
  PAW_HIDE_BLOCK(block, BlockBytes(size));
}

void* BlockPool::AllocateUnpooled(std::size_t size) {
  return ::operator new(BlockBytes(size));
}

void BlockPool::FreeUnpooled(void* block) noexcept {
  ::operator delete(block);
}

}  // namespace paw
