// A save store held in memory, for tests of game logic: it keeps the values and counts the
// Save calls, so a test can check which writes were flushed and when.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "platform/store.h"

namespace paw {

class MemoryStore final : public IStore {
 public:
  /// `saved` is progress from an earlier run: present, and not pending.
  MemoryStore(std::initializer_list<std::pair<const std::string, std::int32_t>> saved = {})
      : values_(saved) {}

  bool HasKey(std::string_view key) const override { return values_.find(key) != values_.end(); }
  std::int32_t GetInt(std::string_view key) const override {
    const auto found = values_.find(key);
    return found == values_.end() ? 0 : found->second;
  }
  void SetInt(std::string_view key, std::int32_t value) override {
    // Found before anything is made: a key written again makes no text or node.
    if (const auto found = values_.find(key); found != values_.end())
      found->second = value;
    else
      values_.emplace(key, value);
    if (pending_.find(key) == pending_.end()) pending_.emplace(key);
  }
  void Save() override {
    pending_.clear();
    ++saveCount_;
  }

  bool HasPendingChanges() const override { return !pending_.empty(); }

  int saveCount() const { return saveCount_; }
  /// Keys written since the last Save.
  std::size_t pendingCount() const { return pending_.size(); }

 private:
  std::map<std::string, std::int32_t, std::less<>> values_;
  std::set<std::string, std::less<>> pending_;
  int saveCount_ = 0;
};

}  // namespace paw
