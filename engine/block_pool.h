// BlockPool: keeps freed blocks of memory for the next request of the same size class.
// Two live in every runtime:
// - the routine runner's, for routine frames: every state change of a fighter starts a new
//   routine, so without it a fight would reach the heap a few times a second for as long as
//   it lasts; with it the frames of a warm fight are reused and a steady frame allocates
//   nothing;
// - the runtime's own, for game objects and components: a stage load lets the old scene's
//   thousands go and makes the new scene's, which take the old ones' blocks.
//
// Each block comes from the heap on its own, so a frame or an object can outlive the runtime
// that made it (a Routine held past its run): freed under another runtime it joins that
// one's pool, freed with none it goes back to the heap.
#pragma once

#include <array>
#include <cstddef>

namespace paw {

class BlockPool {
 public:
  /// Frames are kept in size classes of this many bytes, up to kLargestKept.
  static constexpr std::size_t kGrain = 64;
  static constexpr std::size_t kLargestKept = 2048;

  BlockPool() = default;
  BlockPool(const BlockPool&) = delete;
  BlockPool& operator=(const BlockPool&) = delete;
  ~BlockPool();

  /// A block for a frame of `size` bytes: a kept one of its class, else a new one.
  void* Allocate(std::size_t size);
  /// Keeps the block of a frame of `size` bytes for reuse (too large ones go to the heap).
  void Free(void* block, std::size_t size) noexcept;
  /// Blocks kept for reuse, over all classes.
  std::size_t keptCount() const { return kept_; }

  /// The same blocks with no pool (no runtime): straight from and back to the heap.
  static void* AllocateUnpooled(std::size_t size);
  static void FreeUnpooled(void* block) noexcept;

 private:
  struct KeptBlock {
    KeptBlock* next;
  };
  static constexpr std::size_t kClasses = kLargestKept / kGrain;

  std::array<KeptBlock*, kClasses> kept_lists_{};
  std::size_t kept_ = 0;
};

namespace detail {
/// The pool that game objects and components made on this thread take their memory from:
/// the current runtime's, on its own thread; none elsewhere (the heap).
BlockPool*& ObjectBlocksOfThisThread();
}  // namespace detail

}  // namespace paw
