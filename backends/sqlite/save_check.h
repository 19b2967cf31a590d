// The checks every save (and every backup) passes before the game uses it: the whole file,
// the table's shape, every value a signed 32-bit integer, and the values against the digest
// of their last commit.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "backends/sqlite/damaged_save_error.h"
#include "backends/sqlite/save_stamp.h"

struct sqlite3;
struct sqlite3_stmt;

namespace paw {

struct FinalizeQuery {
  void operator()(sqlite3_stmt* statement) const;
};
using Query = std::unique_ptr<sqlite3_stmt, FinalizeQuery>;

/// The checks on one connection: `label` is the file the messages name. Damage raises
/// DamagedSaveError, other failures StoreError.
class SaveCheck {
 public:
  SaveCheck(sqlite3* db, std::string label) : db_(db), label_(std::move(label)) {}

  [[noreturn]] void Damaged(std::string_view what) const;
  [[noreturn]] void Failed(std::string_view what) const;
  /// The database's last error: damage when it says the file is not a database or is
  /// corrupt, else a failure of `doing`.
  [[noreturn]] void FromDatabase(std::string_view doing) const;

  Query Prepare(std::string_view sql) const;
  /// The full check: every page, every index against its table.
  void Integrity() const;
  /// True when the file has no tables yet and the prefs table must be created.
  bool Schema() const;
  void Load(SaveValues& values) const;
  /// The stamp of the last commit, none for a save written before stamps.
  std::optional<SaveStamp> Stamp() const;
  /// Damage unless `values` match the digest of `stamp`.
  void Verify(const SaveValues& values, const std::optional<SaveStamp>& stamp) const;

 private:
  sqlite3* db_;
  std::string label_;
};

/// What the check of a whole file found.
struct CheckedFile {
  bool empty = false;  ///< no tables yet
  SaveStamp stamp;     ///< generation 0 when there is none
};

/// Runs every check on a private copy of `file` and the side files SQLite would read with it,
/// so that whatever opening does (replaying a hot journal, rebuilding a log index) happens to
/// the copy.
CheckedFile CheckOnCopy(const std::filesystem::path& file, const std::string& label,
                        const std::string& vfs);

}  // namespace paw
