// The save store on disk: named 32-bit integers in one SQLite table, read once into memory
// and written back in one transaction per Save, with rotating backups taken at checkpoints
// and restored when the save is found damaged, changed outside the game, older than a backup
// or missing.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "backends/sqlite/damaged_save_error.h"
#include "backends/sqlite/save_stamp.h"
#include "platform/store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace paw {

/// Keeps the game's progress in a SQLite file holding the table
/// prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL). The whole table is loaded when the
/// store opens; reads and writes then act on memory, and Save commits the changed keys in one
/// transaction. The database runs in WAL mode with synchronous=FULL, so a Save that has
/// returned survives a crash or a power cut.
///
/// The file is checked in full before it is used, on a private copy, so that checking never
/// changes it (SQLite would otherwise replay a hot journal into it). A save that fails the
/// check is moved aside (renamed with its side files, never changed or deleted) and the newest
/// backup that passes the same check is restored in its place; with no usable backup the
/// store raises DamagedSaveError and every file stays as it was found.
///
/// Each commit writes a generation number (one more than the last) and a digest over every
/// key and value into the save_stamp table, in the same transaction; backups carry them too.
/// A save whose values fail their digest, whose generation is below the newest good
/// backup's (a lost write-ahead log), or that is missing while backups of it exist, is
/// recovered like a damaged one. A save without a stamp (written before stamps) is taken as
/// it is and gets one at its next commit.
class SqliteStore final : public IStore {
 public:
  struct Options {
    /// Backup generations kept beside the save; 0 takes none (older backups found beside the
    /// save are still used for recovery).
    int backups = 0;
    /// The SQLite VFS the save and its backups are written through; empty for the default.
    std::string vfs;
    /// Told when a checkpoint's backup cannot be written; the checkpoint's flush has been
    /// committed all the same, so the game goes on.
    std::function<void(const std::string& message)> backupFailed;
    /// Told when a Save found the save locked by another program: the changes stay pending
    /// and the next Save tries again.
    std::function<void(const std::string& message)> saveDeferred;
    /// Told after every commit and every backup taken, once the files hold them (the browser
    /// copies its data folder to lasting storage then): the one place where the store's
    /// writes are finished.
    std::function<void()> written;
  };

  /// How the save was recovered when it opened.
  struct Recovery {
    std::filesystem::path damaged;  ///< where the damaged save now is
    std::filesystem::path backup;   ///< the backup restored in its place
    std::string reason;             ///< why the save was refused
  };

  /// Opens the save at `file`, creating it when there is none and restoring a backup when it
  /// is damaged. Throws StoreError naming the file and the fault when it cannot be used.
  SqliteStore(std::filesystem::path file, Options options);
  explicit SqliteStore(std::filesystem::path file);
  /// Closes the database without writing: pending changes are dropped, so the caller saves
  /// explicitly at a normal exit.
  ~SqliteStore() override;

  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;

  bool HasKey(std::string_view key) const override;
  std::int32_t GetInt(std::string_view key) const override;
  void SetInt(std::string_view key, std::int32_t value) override;
  /// Commits every pending change in one transaction, with the next generation and the
  /// digest; with nothing pending it writes nothing. On failure the pending changes stay, so
  /// a later Save can still write them: a save locked by another program is told to
  /// Options::saveDeferred and tried again at the next Save, any other failure throws
  /// StoreError.
  void Save() override;
  /// Save, waiting out another program's lock for up to `patience` before StoreError: the
  /// last flush of a run, after which nothing could try again.
  void SaveFinal(std::chrono::milliseconds patience);
  /// Save, then (with backups on and anything saved since the last backup) a new backup
  /// generation through SQLite's online backup, dropping the oldest beyond Options::backups.
  void SaveCheckpoint() override;

  /// How long a Save (or the opening) waits for another connection's lock before failing.
  void SetBusyTimeout(std::chrono::milliseconds timeout);

  bool HasPendingChanges() const override { return !pending_.empty(); }
  /// Keys written since the last successful Save.
  std::size_t pendingCount() const { return pending_.size(); }
  /// The generation of the last commit (0 for a save that has none yet).
  std::int64_t generation() const { return generation_; }
  const std::filesystem::path& path() const { return path_; }
  /// Set when the save was damaged and a backup restored as the store opened.
  const std::optional<Recovery>& recovery() const { return recovery_; }
  /// The backup the latest SaveCheckpoint wrote; empty when it wrote none.
  const std::optional<std::filesystem::path>& lastBackup() const { return lastBackup_; }

  /// The backups of the save at `file`, newest first: regular files of its folder only.
  static std::vector<std::filesystem::path> Backups(const std::filesystem::path& file);

 private:
  struct DatabaseCloser {
    void operator()(sqlite3* db) const;
  };
  struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const;
  };
  using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

  [[noreturn]] void Fail(std::string_view what) const;
  [[noreturn]] void FailFromDatabase(std::string_view doing) const;
  Statement Prepare(std::string_view sql) const;

  void Open();
  void OpenChecked();
  /// Refuses a folder or side files the game could not write, before a stage is played.
  void CheckWritable(bool exists) const;
  /// Damage when a good backup is newer than the save's generation `generation`.
  void CheckNotOlderThanBackups(std::int64_t generation) const;
  /// The commit itself; false when another program holds the save's lock.
  bool Commit();
  /// Replaces the damaged save with the newest usable backup; rethrows `damage` when none is.
  void Recover(const DamagedSaveError& damage);
  void PrepareForWriting(bool createTable);
  void RollBackIfOpen();
  void TakeBackup();

  std::filesystem::path path_;
  Options options_;
  SaveValues values_;
  // The last keys read, known by where their text lives (the game reads its keys from the
  // same constants every frame), each with its entry: a read asked again compares the text
  // instead of searching. Entries are never removed once the store is open, so these stay
  // valid; the opening starts them afresh.
  struct RecentRead {
    const char* text = nullptr;
    std::size_t size = 0;
    SaveValues::const_iterator entry;
  };
  mutable std::array<RecentRead, 4> recentReads_{};
  mutable std::size_t nextRecentRead_ = 0;
  std::set<std::string, std::less<>> pending_;
  bool savedSinceBackup_ = false;
  std::int64_t generation_ = 0;
  bool hasStampTable_ = false;
  std::optional<Recovery> recovery_;
  std::optional<std::filesystem::path> lastBackup_;
  // Declared before the statements so that they are finalized before it closes.
  std::unique_ptr<sqlite3, DatabaseCloser> db_;
  Statement begin_;
  Statement upsert_;
  Statement commit_;
  Statement rollback_;
  Statement writeStamp_;
};

}  // namespace paw
