// The save store on disk: named 32-bit integers in one SQLite table, read once into memory
// and written back in one transaction per Save.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "platform/store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace paw {

/// Keeps the game's progress in a SQLite file holding the table
/// prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL). The whole table is loaded when the
/// store opens; reads and writes then act on memory, and Save commits the changed keys in one
/// transaction. The database runs in WAL mode with synchronous=FULL, so a Save that has
/// returned survives a crash. A file that is not a usable save (not a database, damaged, of
/// another shape, holding values the game cannot have written) raises StoreError and is left
/// exactly as it was found.
class SqliteStore final : public IStore {
 public:
  /// Opens the save at `file`, creating it when there is none. Throws StoreError naming the
  /// file and the fault when it cannot be used.
  explicit SqliteStore(std::filesystem::path file);
  /// Closes the database without writing: pending changes are dropped, so the caller saves
  /// explicitly at a normal exit.
  ~SqliteStore() override;

  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;

  bool HasKey(std::string_view key) const override;
  std::int32_t GetInt(std::string_view key) const override;
  void SetInt(std::string_view key, std::int32_t value) override;
  /// Commits every pending change in one transaction. On failure the pending changes stay,
  /// so a later Save can still write them, and StoreError is thrown.
  void Save() override;

  /// How long a Save (or the opening) waits for another connection's lock before failing.
  void SetBusyTimeout(std::chrono::milliseconds timeout);

  /// Keys written since the last successful Save.
  std::size_t pendingCount() const { return pending_.size(); }
  const std::filesystem::path& path() const { return path_; }

 private:
  struct DatabaseCloser {
    void operator()(sqlite3* db) const;
  };
  struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const;
  };
  using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

  [[noreturn]] void Fail(std::string_view what) const;
  /// The database's last error as a message part; `doing` names the step that failed.
  std::string Describe(std::string_view doing) const;
  [[noreturn]] void FailFromDatabase(std::string_view doing) const;
  Statement Prepare(std::string_view sql) const;

  void Open();
  void CheckIntegrity();
  /// True when the file has no tables yet and the prefs table must be created.
  bool CheckSchema();
  void LoadValues();
  void PrepareForWriting(bool createTable);
  void RollBackIfOpen();

  std::filesystem::path path_;
  std::map<std::string, std::int32_t, std::less<>> values_;
  std::set<std::string, std::less<>> pending_;
  // Declared before the statements so that they are finalized before it closes.
  std::unique_ptr<sqlite3, DatabaseCloser> db_;
  Statement begin_;
  Statement upsert_;
  Statement commit_;
  Statement rollback_;
};

}  // namespace paw
