// The stamp each commit leaves with the save: a generation number that grows by one per
// commit and a digest over every key and value, kept in the table
// save_stamp(id INTEGER PRIMARY KEY, generation INTEGER NOT NULL, digest INTEGER NOT NULL).
// Backups copy it with the rest, so a save older than a backup, or one whose values were
// changed outside the game, can be told.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace paw {

using SaveValues = std::map<std::string, std::int32_t, std::less<>>;

struct SaveStamp {
  /// 0 for a save written before stamps existed (it has none).
  std::int64_t generation = 0;
  std::int64_t digest = 0;
};

/// A 64-bit FNV-1a digest over every key and value in key order: any flipped bit of a key or
/// value, any added or lost key changes it.
std::int64_t DigestOf(const SaveValues& values);

inline constexpr char kStampTable[] = "save_stamp";
inline constexpr char kCreateStampTable[] =
    "CREATE TABLE IF NOT EXISTS save_stamp(id INTEGER PRIMARY KEY, generation INTEGER NOT NULL, "
    "digest INTEGER NOT NULL)";
inline constexpr char kWriteStamp[] =
    "INSERT INTO save_stamp(id, generation, digest) VALUES(1, ?1, ?2) "
    "ON CONFLICT(id) DO UPDATE SET generation = excluded.generation, digest = excluded.digest";

}  // namespace paw
