// PairTable: open addressing with linear probing over a power-of-two table.
#include "backends/bullet/pair_table.h"

#include <algorithm>
#include <cassert>

namespace paw {

void PairTable::Clear() {
  std::fill(keys_.begin(), keys_.end(), kEmpty);
  size_ = 0;
}

size_t PairTable::Slot(std::uint64_t key) const {
  // Fibonacci hashing spreads the small, close keys of collider pairs over the table.
  return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & (keys_.size() - 1);
}

std::uint32_t PairTable::FindOrInsert(std::uint64_t key, std::uint32_t value, bool& inserted) {
  assert(key != kEmpty);
  // At most half full, so a probe always ends at an empty slot.
  if ((size_ + 1) * 2 > keys_.size()) Grow();
  for (size_t i = Slot(key);; i = (i + 1) & (keys_.size() - 1)) {
    if (keys_[i] == key) {
      inserted = false;
      return values_[i];
    }
    if (keys_[i] == kEmpty) {
      keys_[i] = key;
      values_[i] = value;
      ++size_;
      inserted = true;
      return value;
    }
  }
}

bool PairTable::Contains(std::uint64_t key) const {
  if (size_ == 0) return false;
  for (size_t i = Slot(key);; i = (i + 1) & (keys_.size() - 1)) {
    if (keys_[i] == key) return true;
    if (keys_[i] == kEmpty) return false;
  }
}

void PairTable::Grow() {
  std::vector<std::uint64_t> oldKeys = std::move(keys_);
  std::vector<std::uint32_t> oldValues = std::move(values_);
  const size_t capacity = std::max<size_t>(64, oldKeys.size() * 2);
  keys_.assign(capacity, kEmpty);
  values_.assign(capacity, 0);
  size_ = 0;
  bool inserted;
  for (size_t i = 0; i < oldKeys.size(); ++i)
    if (oldKeys[i] != kEmpty) FindOrInsert(oldKeys[i], oldValues[i], inserted);
}

}  // namespace paw
