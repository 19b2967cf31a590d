// RoutineFramePool: keeps the memory of ended routine frames for the next routine of the same
// size class. Every state change of a fighter starts a new routine, so without it a fight
// would reach the heap a few times a second for as long as it lasts; with it the frames of a
// warm fight are reused and a steady frame allocates nothing.
//
// The pool belongs to the runtime's routine runner. Each block comes from the heap on its
// own, so a frame can outlive the runtime that made it (a Routine held past its run): freed
// under another runtime it joins that one's pool, freed with none it goes back to the heap.
#pragma once

#include <array>
#include <cstddef>

namespace paw {

class RoutineFramePool {
 public:
  /// Frames are kept in size classes of this many bytes, up to kLargestKept.
  static constexpr std::size_t kGrain = 64;
  static constexpr std::size_t kLargestKept = 2048;

  RoutineFramePool() = default;
  RoutineFramePool(const RoutineFramePool&) = delete;
  RoutineFramePool& operator=(const RoutineFramePool&) = delete;
  ~RoutineFramePool();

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

}  // namespace paw
