// PairTable: a map from a pair of colliders (a 64-bit key) to a small number, kept in flat
// arrays that are cleared, never freed, between physics steps, so reading contacts
// allocates nothing once the table has grown to the fight's size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace paw {

class PairTable {
 public:
  /// Forgets every entry and keeps the storage.
  void Clear();
  /// The value of `key`; a new key gets `value`, and `inserted` says which happened.
  std::uint32_t FindOrInsert(std::uint64_t key, std::uint32_t value, bool& inserted);
  /// Whether `key` has an entry.
  bool Contains(std::uint64_t key) const;
  size_t size() const { return size_; }

 private:
  static constexpr std::uint64_t kEmpty = ~std::uint64_t{0};
  void Grow();
  size_t Slot(std::uint64_t key) const;

  std::vector<std::uint64_t> keys_;
  std::vector<std::uint32_t> values_;
  size_t size_ = 0;
};

}  // namespace paw
