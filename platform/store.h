// The persistent store of named signed 32-bit integers. Reads and writes act on memory at
// once; Save writes every pending change to permanent storage in one step.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/services.h"

namespace paw {

/// Raised by a store that cannot be opened, read or written. The game does not catch it:
/// the executable reports the message and stops with exit status 3.
class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class IStore {
 public:
  virtual ~IStore() = default;
  virtual bool HasKey(std::string_view key) const = 0;
  /// The stored value, 0 when the key is missing.
  virtual std::int32_t GetInt(std::string_view key) const = 0;
  virtual void SetInt(std::string_view key, std::int32_t value) = 0;
  /// Writes the pending changes; throws StoreError when it cannot.
  virtual void Save() = 0;
  /// Save at a point the game can be resumed from (the end of a stage). A store that keeps
  /// backups takes one of what it has just written; by default this is a plain Save.
  virtual void SaveCheckpoint() { Save(); }
  /// True when a Save would write something: a value was changed since the last commit.
  virtual bool HasPendingChanges() const { return true; }
};

/// What the game calls; it forwards to the installed IStore.
class Store {
 public:
  static bool HasKey(std::string_view key) { return Services::Get<IStore>().HasKey(key); }
  static std::int32_t GetInt(std::string_view key) { return Services::Get<IStore>().GetInt(key); }
  static void SetInt(std::string_view key, std::int32_t value) {
    Services::Get<IStore>().SetInt(key, value);
  }
  static void Save() { Services::Get<IStore>().Save(); }
  /// The flush at a stage's end, after which the store may keep a backup.
  static void SaveCheckpoint() { Services::Get<IStore>().SaveCheckpoint(); }
};

}  // namespace paw
