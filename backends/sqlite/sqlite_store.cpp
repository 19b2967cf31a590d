// The save store on disk: opening the save, recovering it from its backups, loading it,
// committing the changed keys with their stamp and taking backups. The checks live in
// save_check, the backup files in save_backups, the file helpers in save_files.
#include "backends/sqlite/sqlite_store.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "backends/sqlite/save_backups.h"
#include "backends/sqlite/save_check.h"
#include "backends/sqlite/save_files.h"

namespace paw {
namespace {

namespace fs = std::filesystem;
using save_files::FolderOf;
using save_files::Kind;
using save_files::KindOf;
using save_files::OneLine;
using save_files::Side;
using save_files::SizeOrZero;

constexpr std::chrono::milliseconds kDefaultBusyTimeout{5000};

bool Writable(const fs::path& path) {
  return ::access(path.c_str(), W_OK) == 0;
}

// True when a commit's step failed only because another program holds the lock.
bool Busy(int rc) {
  return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
}

}  // namespace

void SqliteStore::DatabaseCloser::operator()(sqlite3* db) const {
  sqlite3_close_v2(db);
}

void SqliteStore::StatementFinalizer::operator()(sqlite3_stmt* statement) const {
  sqlite3_finalize(statement);
}

SqliteStore::SqliteStore(std::filesystem::path file, Options options)
    : path_(std::move(file)), options_(std::move(options)) {
  Open();
}

SqliteStore::SqliteStore(std::filesystem::path file) : SqliteStore(std::move(file), Options{}) {}

SqliteStore::~SqliteStore() = default;

bool SqliteStore::HasKey(std::string_view key) const {
  return values_.find(key) != values_.end();
}

std::int32_t SqliteStore::GetInt(std::string_view key) const {
  for (const RecentRead& read : recentReads_)
    if (read.text == key.data() && read.size == key.size() && read.entry->first == key)
      return read.entry->second;
  const auto found = values_.find(key);
  if (found == values_.end()) return 0;
  recentReads_[nextRecentRead_] = {key.data(), key.size(), found};
  nextRecentRead_ = (nextRecentRead_ + 1) % recentReads_.size();
  return found->second;
}

void SqliteStore::SetInt(std::string_view key, std::int32_t value) {
  auto found = values_.find(key);
  if (found == values_.end()) {
    values_.emplace(std::string(key), value);
  } else {
    // Writing the value a key already holds changes nothing a commit would write.
    if (found->second == value) return;
    found->second = value;
  }
  if (pending_.find(key) == pending_.end()) pending_.emplace(key);
}

void SqliteStore::Save() {
  if (Commit() || !options_.saveDeferred) return;
  options_.saveDeferred("save store " + OneLine(path_.string()) + ": another program holds the " +
                        "save's lock; " + std::to_string(pending_.size()) + " change" +
                        (pending_.size() == 1 ? "" : "s") + " kept for the next save");
}

void SqliteStore::SaveFinal(std::chrono::milliseconds patience) {
  SetBusyTimeout(patience);
  const bool committed = Commit();
  SetBusyTimeout(kDefaultBusyTimeout);
  if (!committed) {
    Fail("cannot save " + std::to_string(pending_.size()) + " pending change" +
         (pending_.size() == 1 ? "" : "s") + " (another program holds the save's lock)");
  }
}

bool SqliteStore::Commit() {
  lastBackup_.reset();
  if (pending_.empty()) return true;
  const std::string doing = "cannot save " + std::to_string(pending_.size()) + " pending change" +
                            (pending_.size() == 1 ? "" : "s");
  // Any failure rolls the transaction back and leaves pending_ as it was, so nothing the game
  // wrote is lost and the next Save tries again. A lock held elsewhere is not a failure of
  // the game's: the commit waits for the next Save.
  const auto run = [&](sqlite3_stmt* statement) {
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_DONE) {
      sqlite3_reset(statement);
      return true;
    }
    if (Busy(rc)) {
      sqlite3_reset(statement);
      RollBackIfOpen();
      return false;
    }
    // The message is read before the rollback replaces it.
    try {
      FailFromDatabase(doing);
    } catch (...) {
      sqlite3_reset(statement);
      RollBackIfOpen();
      throw;
    }
  };
  if (!run(begin_.get())) return false;
  if (!hasStampTable_) {
    if (sqlite3_exec(db_.get(), kCreateStampTable, nullptr, nullptr, nullptr) != SQLITE_OK) {
      try {
        FailFromDatabase(doing);
      } catch (...) {
        RollBackIfOpen();
        throw;
      }
    }
    writeStamp_ = Prepare(kWriteStamp);
  }
  for (const std::string& key : pending_) {
    sqlite3_bind_text(upsert_.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(upsert_.get(), 2, values_.find(key)->second);
    if (!run(upsert_.get())) return false;
  }
  // Every key the save holds is in values_ once this commits, so the digest covers the file.
  sqlite3_bind_int64(writeStamp_.get(), 1, generation_ + 1);
  sqlite3_bind_int64(writeStamp_.get(), 2, DigestOf(values_));
  if (!run(writeStamp_.get()) || !run(commit_.get())) {
    if (!hasStampTable_) writeStamp_.reset();
    return false;
  }
  hasStampTable_ = true;
  ++generation_;
  pending_.clear();
  savedSinceBackup_ = true;
  if (options_.written) options_.written();
  return true;
}

void SqliteStore::SaveCheckpoint() {
  Save();
  if (options_.backups > 0 && savedSinceBackup_ && pending_.empty()) TakeBackup();
}

void SqliteStore::SetBusyTimeout(std::chrono::milliseconds timeout) {
  const auto ms = std::clamp<std::chrono::milliseconds::rep>(timeout.count(), 0, INT_MAX);
  sqlite3_busy_timeout(db_.get(), static_cast<int>(ms));
}

std::vector<std::filesystem::path> SqliteStore::Backups(const std::filesystem::path& file) {
  return save_backups::List(file);
}

void SqliteStore::Fail(std::string_view what) const {
  throw StoreError("save store " + OneLine(path_.string()) + ": " + std::string(what));
}

void SqliteStore::FailFromDatabase(std::string_view doing) const {
  SaveCheck(db_.get(), OneLine(path_.string())).FromDatabase(doing);
}

SqliteStore::Statement SqliteStore::Prepare(std::string_view sql) const {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v3(db_.get(), sql.data(), static_cast<int>(sql.size()),
                         SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
    sqlite3_finalize(statement);
    FailFromDatabase("cannot read");
  }
  return Statement(statement);
}

void SqliteStore::Open() {
  recentReads_ = {};
  try {
    OpenChecked();
  } catch (const DamagedSaveError& damage) {
    Recover(damage);
  }
}

void SqliteStore::CheckWritable(bool exists) const {
  const fs::path folder = FolderOf(path_);
  if (!Writable(folder))
    Fail("the folder " + OneLine(folder.string()) + " is read-only (the game cannot save there)");
  if (exists && !Writable(path_)) Fail("cannot open for writing (the file is read-only)");
  for (const char* suffix : save_files::kSideSuffixes) {
    const fs::path side = Side(path_, suffix);
    if (KindOf(side) == Kind::Regular && !Writable(side))
      Fail("cannot open for writing (" + OneLine(side.filename().string()) + " is read-only)");
  }
}

void SqliteStore::CheckNotOlderThanBackups(std::int64_t generation) const {
  for (const fs::path& backup : Backups(path_)) {
    // A backup cut short by a crash still has its journal beside it.
    if (SizeOrZero(Side(backup, "-journal")) > 0 || !save_files::IrregularSide(backup).empty())
      continue;
    CheckedFile checked;
    try {
      checked = CheckOnCopy(backup, OneLine(backup.string()), options_.vfs);
    } catch (const StoreError&) {
      continue;
    }
    if (checked.empty) continue;
    if (checked.stamp.generation > generation) {
      throw DamagedSaveError("save store " + OneLine(path_.string()) + ": older than its backup " +
                             OneLine(backup.filename().string()) + " (generation " +
                             std::to_string(generation) + ", the backup's " +
                             std::to_string(checked.stamp.generation) + ")");
    }
    return;
  }
}

void SqliteStore::OpenChecked() {
  const std::string label = OneLine(path_.string());
  const Kind kind = KindOf(path_);
  const bool exists = kind != Kind::Missing;
  if (kind == Kind::Other) {
    std::error_code ignored;
    if (fs::is_directory(fs::symlink_status(path_, ignored)))
      Fail("cannot open (the path is a folder)");
    Fail("cannot open (not a regular file: a link, device or pipe)");
  }
  if (kind == Kind::Unreadable)
    Fail("cannot open (" + OneLine(std::generic_category().message(errno)) + ")");
  if (!exists) {
    std::error_code ignored;
    const fs::path folder = FolderOf(path_);
    fs::path existing = folder;
    while (!fs::exists(existing, ignored)) {
      fs::path up = existing.parent_path();
      if (up.empty() || up == existing) break;
      existing = std::move(up);
    }
    if (fs::exists(existing, ignored) && !fs::is_directory(existing, ignored)) {
      Fail("cannot open (" + OneLine(existing.string()) + " is not a folder)");
    }
    if (!fs::is_directory(folder, ignored)) {
      Fail("cannot open (folder " + OneLine(folder.string()) + " does not exist)");
    }
  }
  if (const fs::path side = save_files::IrregularSide(path_); !side.empty())
    Fail("cannot open (" + OneLine(side.filename().string()) + " is not a regular file)");
  CheckWritable(exists);

  if (!exists && !Backups(path_).empty()) {
    // A deleted save with its backups beside it is progress to bring back, not a new game.
    throw DamagedSaveError("save store " + label + ": the save is missing but backups of it exist");
  }
  if (exists && SizeOrZero(path_) == 0) {
    // An empty file is a save that was never written, unless something shows it was: SQLite
    // would take it as new and delete a log that holds commits.
    if (const std::uintmax_t log = SizeOrZero(Side(path_, "-wal")); log > 0) {
      throw DamagedSaveError("save store " + label +
                             ": damaged database (the file is empty but its write-ahead log "
                             "holds " +
                             std::to_string(log) + " bytes)");
    }
    if (!Backups(path_).empty()) {
      throw DamagedSaveError("save store " + label +
                             ": damaged database (the file is empty but backups of it exist)");
    }
  } else if (exists) {
    const CheckedFile checked = CheckOnCopy(path_, label, options_.vfs);
    CheckNotOlderThanBackups(checked.stamp.generation);
  }

  // A write-ahead log left by a crash holds committed saves. Until the file has been checked
  // again here, closing must not copy that log into the file.
  const bool logExisted = KindOf(Side(path_, "-wal")) == Kind::Regular;

  // An existing file is never created anew: opening it without the create flag keeps a file
  // that vanished in between from being replaced by an empty save. No link is followed.
  sqlite3* db = nullptr;
  const int flags =
      SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW | (exists ? 0 : SQLITE_OPEN_CREATE);
  const int opened = sqlite3_open_v2(path_.c_str(), &db, flags,
                                     options_.vfs.empty() ? nullptr : options_.vfs.c_str());
  db_.reset(db);
  if (opened != SQLITE_OK) FailFromDatabase("cannot open");
  // A new save is the player's alone; its log and index follow its mode.
  if (!exists) ::chmod(path_.c_str(), 0600);
  if (logExisted) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  SetBusyTimeout(kDefaultBusyTimeout);
  if (sqlite3_db_readonly(db, "main") == 1) Fail("cannot open for writing (the file is read-only)");

  // Everything is checked before the first write: switching to WAL rewrites the header and
  // creating the table writes a page, and a rejected file must stay as it was.
  const SaveCheck check(db, label);
  check.Integrity();
  const bool createTable = check.Schema();
  if (!createTable) {
    check.Load(values_);
    const std::optional<SaveStamp> stamp = check.Stamp();
    check.Verify(values_, stamp);
    hasStampTable_ = stamp.has_value();
    generation_ = stamp ? stamp->generation : 0;
  }
  PrepareForWriting(createTable);
  if (hasStampTable_) writeStamp_ = Prepare(kWriteStamp);
  if (logExisted) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  // New files beside the save (its log, its index) take the save's own mode.
  save_files::SetMode(path_, save_files::ModeFor(path_));

  // A program holding the save's write lock now would make the stage's end fail: say so
  // before the stage is played.
  const int rc = sqlite3_step(begin_.get());
  sqlite3_reset(begin_.get());
  if (rc != SQLITE_DONE) {
    if (Busy(rc)) Fail("cannot write (another program holds the save's lock)");
    FailFromDatabase("cannot write");
  }
  RollBackIfOpen();
}

void SqliteStore::Recover(const DamagedSaveError& damage) {
  begin_.reset();
  upsert_.reset();
  commit_.reset();
  rollback_.reset();
  writeStamp_.reset();
  db_.reset();
  values_.clear();
  generation_ = 0;
  hasStampTable_ = false;

  const std::string prefix = "save store " + OneLine(path_.string()) + ": ";
  std::string reason = damage.what();
  if (reason.starts_with(prefix)) reason.erase(0, prefix.size());

  for (const fs::path& backup : Backups(path_)) {
    // A backup cut short by a crash still has its journal beside it.
    if (SizeOrZero(Side(backup, "-journal")) > 0 || !save_files::IrregularSide(backup).empty())
      continue;
    try {
      if (CheckOnCopy(backup, OneLine(backup.string()), options_.vfs).empty) continue;
    } catch (const StoreError&) {
      continue;
    }
    // The restored save is complete on disk before the damaged one leaves its place, and
    // the damaged one keeps its name (a second link) until the restored one replaces it.
    const fs::path restoring = path_.string() + ".restoring";
    save_files::RemoveWithSides(restoring);
    std::string copyError;
    if (!save_files::CopyFile(backup, restoring, save_files::ModeFor(path_), copyError) ||
        !save_files::SyncToDisk(restoring)) {
      save_files::RemoveWithSides(restoring);
      Fail("cannot restore backup " + OneLine(backup.string()) + " (" + OneLine(copyError) + ")");
    }
    const fs::path aside = save_files::AsideName(path_);
    std::error_code error;
    if (KindOf(path_) != Kind::Missing) {
      fs::create_hard_link(path_, aside, error);
      if (error) fs::rename(path_, aside, error);
    }
    for (const char* suffix : save_files::kSideSuffixes) {
      if (!error && KindOf(Side(path_, suffix)) != Kind::Missing)
        fs::rename(Side(path_, suffix), Side(aside, suffix), error);
    }
    if (!error) fs::rename(restoring, path_, error);
    if (error) {
      save_files::RemoveWithSides(restoring);
      Fail("cannot move the damaged save aside to " + OneLine(aside.string()) + " (" +
           OneLine(error.message()) + ")");
    }
    save_files::SyncToDisk(FolderOf(path_));
    recovery_ = Recovery{aside, backup, reason};
    OpenChecked();
    return;
  }
  throw damage;
}

void SqliteStore::PrepareForWriting(bool createTable) {
  const auto run = [this](std::string_view sql, std::string_view doing) {
    const Statement statement = Prepare(sql);
    if (sqlite3_step(statement.get()) != SQLITE_DONE) FailFromDatabase(doing);
  };
  if (createTable) {
    // One write transaction that looks again: another program may have created the table
    // since the first look, and then its table (and rows) are the save.
    run("BEGIN IMMEDIATE", "cannot create the prefs table");
    try {
      const SaveCheck check(db_.get(), OneLine(path_.string()));
      if (check.Schema()) {
        run("CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL)",
            "cannot create the prefs table");
      } else {
        check.Load(values_);
        const std::optional<SaveStamp> stamp = check.Stamp();
        check.Verify(values_, stamp);
        hasStampTable_ = stamp.has_value();
        generation_ = stamp ? stamp->generation : 0;
      }
      run("COMMIT", "cannot create the prefs table");
    } catch (...) {
      sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
  }
  {
    // Switching needs the file to itself, and SQLite does not wait for that on its own: a
    // program that has the file open for a moment is waited for as long as any lock.
    const Statement journal = Prepare("PRAGMA journal_mode=WAL");
    const auto deadline = std::chrono::steady_clock::now() + kDefaultBusyTimeout;
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(journal.get())) != SQLITE_ROW && (rc & 0xff) == SQLITE_BUSY &&
           std::chrono::steady_clock::now() < deadline) {
      sqlite3_reset(journal.get());
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (rc != SQLITE_ROW) FailFromDatabase("cannot switch to write-ahead logging");
    const std::string mode = reinterpret_cast<const char*>(sqlite3_column_text(journal.get(), 0));
    if (mode != "wal" && mode != "WAL") {
      Fail("cannot switch to write-ahead logging (journal mode stays " + OneLine(mode) + ")");
    }
  }
  run("PRAGMA synchronous=FULL", "cannot set synchronous writes");
  begin_ = Prepare("BEGIN IMMEDIATE");
  upsert_ = Prepare(
      "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
      "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
  commit_ = Prepare("COMMIT");
  rollback_ = Prepare("ROLLBACK");
}

void SqliteStore::RollBackIfOpen() {
  if (sqlite3_get_autocommit(db_.get()) != 0) return;
  sqlite3_step(rollback_.get());
  sqlite3_reset(rollback_.get());
}

void SqliteStore::TakeBackup() {
  const std::vector<fs::path> existing = Backups(path_);
  const fs::path backup = save_backups::Next(path_, existing);
  const std::string failure =
      save_backups::Write(db_.get(), backup, options_.vfs, save_files::ModeFor(path_));
  if (!failure.empty()) {
    if (options_.backupFailed) {
      options_.backupFailed("save store " + OneLine(path_.string()) + ": cannot back up to " +
                            OneLine(backup.string()) + " (" + failure + ")");
    }
    return;
  }
  savedSinceBackup_ = false;
  lastBackup_ = backup;
  // The new backup is the first generation; the oldest beyond the count go.
  for (std::size_t i = static_cast<std::size_t>(options_.backups) - 1; i < existing.size(); ++i)
    save_files::RemoveWithSides(existing[i]);
  if (options_.written) options_.written();
}

}  // namespace paw
