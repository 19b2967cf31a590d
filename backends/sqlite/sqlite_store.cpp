// The save store on disk: opening and checking the save file, recovering a damaged one from
// its backups, loading it, committing the changed keys and taking backups.
#include "backends/sqlite/sqlite_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <ctime>
#include <limits>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace paw {
namespace {

namespace fs = std::filesystem;

constexpr std::chrono::milliseconds kDefaultBusyTimeout{5000};
// What SQLite may keep beside a database file.
constexpr const char* kSideSuffixes[] = {"-wal", "-journal", "-shm"};
constexpr char kBackupInfix[] = ".backup-";

// A message from the database or another tool may hold line breaks; an error stays one line.
std::string OneLine(std::string_view text) {
  std::string line(text);
  std::replace_if(
      line.begin(), line.end(),
      [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }, ' ');
  return line;
}

bool SameName(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  if (text == nullptr) return {};
  return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
}

std::string KeyForMessage(std::string_view key) {
  return "\"" + OneLine(key) + "\"";
}

fs::path Side(const fs::path& file, const char* suffix) {
  return file.string() + suffix;
}

std::uintmax_t SizeOrZero(const fs::path& file) {
  std::error_code ignored;
  const std::uintmax_t size = fs::file_size(file, ignored);
  return ignored ? 0 : size;
}

void RemoveWithSides(const fs::path& file) {
  std::error_code ignored;
  fs::remove(file, ignored);
  for (const char* suffix : kSideSuffixes)
    fs::remove(Side(file, suffix), ignored);
}

// Pushes a file's data (or a folder's entries) to the disk.
bool SyncToDisk(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  return synced;
}

fs::path FolderOf(const fs::path& file) {
  return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

// The generation number of a backup file of `save`, or -1 when the name is not one.
long long BackupNumber(const fs::path& save, const fs::path& candidate) {
  const std::string prefix = save.filename().string() + kBackupInfix;
  const std::string name = candidate.filename().string();
  if (!name.starts_with(prefix)) return -1;
  const std::string digits = name.substr(prefix.size());
  if (digits.empty() || digits.size() > 12 ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return -1;
  return std::stoll(digits);
}

struct CloseDatabase {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Database = std::unique_ptr<sqlite3, CloseDatabase>;

struct FinalizeStatement {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Query = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// The checks every save passes before the game uses it, on any connection: `label` is the
// file the messages name.
class SaveCheck {
 public:
  SaveCheck(sqlite3* db, std::string label) : db_(db), label_(std::move(label)) {}

  [[noreturn]] void Damaged(std::string_view what) const {
    throw DamagedSaveError("save store " + label_ + ": " + std::string(what));
  }
  [[noreturn]] void Failed(std::string_view what) const {
    throw StoreError("save store " + label_ + ": " + std::string(what));
  }
  /// The database's last error: damage when it says the file is not a database or is
  /// corrupt, else a failure of `doing`.
  [[noreturn]] void FromDatabase(std::string_view doing) const {
    const std::string reason = OneLine(sqlite3_errmsg(db_));
    switch (sqlite3_errcode(db_) & 0xff) {
      case SQLITE_NOTADB:
        Damaged("not a SQLite database (" + reason + ")");
      case SQLITE_CORRUPT:
        Damaged("damaged database (" + reason + ")");
      default:
        Failed(std::string(doing) + " (" + reason + ")");
    }
  }

  Query Prepare(std::string_view sql) const {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &statement, nullptr) !=
        SQLITE_OK) {
      sqlite3_finalize(statement);
      FromDatabase("cannot read");
    }
    return Query(statement);
  }

  /// The full check: every page, every index against its table.
  void Integrity() const {
    const Query check = Prepare("PRAGMA integrity_check");
    // The report comes as rows of line-separated problems under "*** in database ..."
    // headings; the first problem and a count make the one-line message.
    std::vector<std::string> problems;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(check.get())) == SQLITE_ROW) {
      const std::string row = ColumnText(check.get(), 0);
      if (row == "ok") continue;
      std::size_t start = 0;
      while (start <= row.size()) {
        const std::size_t end = std::min(row.find('\n', start), row.size());
        const std::string line = row.substr(start, end - start);
        if (!line.empty() && !line.starts_with("***")) problems.push_back(OneLine(line));
        start = end + 1;
      }
    }
    if (rc != SQLITE_DONE) FromDatabase("cannot read");
    if (!problems.empty()) {
      std::string what = "damaged database (integrity_check: " + problems.front();
      if (problems.size() > 1) what += ", and " + std::to_string(problems.size() - 1) + " more";
      Damaged(what + ")");
    }
  }

  /// True when the file has no tables yet and the prefs table must be created.
  bool Schema() const {
    const Query objects = Prepare(
        "SELECT type, name FROM sqlite_schema WHERE type IN ('table', 'view') AND "
        "substr(name, 1, 7) <> 'sqlite_' ORDER BY name");
    std::vector<std::string> names;
    std::string prefsType;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(objects.get())) == SQLITE_ROW) {
      std::string name = ColumnText(objects.get(), 1);
      if (SameName(name, "prefs")) prefsType = ColumnText(objects.get(), 0);
      names.push_back(OneLine(name));
    }
    if (rc != SQLITE_DONE) FromDatabase("cannot read");
    if (names.empty()) return true;

    const std::string expected = "expected prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL)";
    if (prefsType.empty()) {
      std::string found;
      for (const std::string& name : names)
        found += (found.empty() ? "" : ", ") + name;
      Damaged("wrong table shape: no prefs table, only " + found + " (" + expected + ")");
    }
    if (prefsType != "table")
      Damaged("wrong table shape: prefs is a " + prefsType + " (" + expected + ")");

    const Query columns =
        Prepare("SELECT name, type, \"notnull\", pk FROM pragma_table_info('prefs')");
    std::string found;
    int columnCount = 0;
    bool keyOk = false;
    bool valueOk = false;
    while ((rc = sqlite3_step(columns.get())) == SQLITE_ROW) {
      const std::string name = ColumnText(columns.get(), 0);
      const std::string type = ColumnText(columns.get(), 1);
      const bool notNull = sqlite3_column_int(columns.get(), 2) != 0;
      const int pk = sqlite3_column_int(columns.get(), 3);
      ++columnCount;
      keyOk = keyOk || (SameName(name, "key") && SameName(type, "TEXT") && pk == 1);
      valueOk =
          valueOk || (SameName(name, "value") && SameName(type, "INTEGER") && notNull && pk == 0);
      found += (found.empty() ? "" : ", ") + OneLine(name) +
               (type.empty() ? "" : " " + OneLine(type)) + (pk != 0 ? " PRIMARY KEY" : "") +
               (notNull ? " NOT NULL" : "");
    }
    if (rc != SQLITE_DONE) FromDatabase("cannot read");
    if (columnCount != 2 || !keyOk || !valueOk) {
      Damaged("wrong table shape: found prefs(" + found + ") (" + expected + ")");
    }
    return false;
  }

  void Load(std::map<std::string, std::int32_t, std::less<>>& values) const {
    const Query rows = Prepare("SELECT key, value, typeof(key), typeof(value) FROM prefs");
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
      const std::string keyType = ColumnText(rows.get(), 2);
      if (keyType != "text") Damaged("a key is not text (it is " + keyType + ")");
      std::string key = ColumnText(rows.get(), 0);
      const std::string valueType = ColumnText(rows.get(), 3);
      if (valueType != "integer") {
        Damaged("value of key " + KeyForMessage(key) + " is not an integer (it is " + valueType +
                ")");
      }
      const sqlite3_int64 value = sqlite3_column_int64(rows.get(), 1);
      if (value < std::numeric_limits<std::int32_t>::min() ||
          value > std::numeric_limits<std::int32_t>::max()) {
        Damaged("value of key " + KeyForMessage(key) + " is " + std::to_string(value) +
                ", outside the signed 32-bit range");
      }
      values.insert_or_assign(std::move(key), static_cast<std::int32_t>(value));
    }
    if (rc != SQLITE_DONE) FromDatabase("cannot read");
  }

 private:
  sqlite3* db_;
  std::string label_;
};

// Runs every check on a private copy of `file` and the side files SQLite would read with it,
// so that whatever opening does (replaying a hot journal, rebuilding a log index) happens to
// the copy. Returns true when the file holds no tables.
bool CheckOnCopy(const fs::path& file, const std::string& label, const std::string& vfs) {
  const fs::path copy = file.string() + ".checking";
  RemoveWithSides(copy);
  struct RemoveCopy {
    const fs::path& copy;
    ~RemoveCopy() { RemoveWithSides(copy); }
  } removeCopy{copy};

  std::error_code error;
  fs::copy_file(file, copy, error);
  for (const char* suffix : {"-wal", "-journal"}) {
    if (!error && fs::exists(Side(file, suffix)))
      fs::copy_file(Side(file, suffix), Side(copy, suffix), error);
  }
  if (error)
    throw StoreError("save store " + label + ": cannot read (" + OneLine(error.message()) + ")");

  sqlite3* raw = nullptr;
  const int opened = sqlite3_open_v2(copy.c_str(), &raw, SQLITE_OPEN_READWRITE,
                                     vfs.empty() ? nullptr : vfs.c_str());
  Database db(raw);
  const SaveCheck check(db.get(), label);
  if (opened != SQLITE_OK) check.FromDatabase("cannot open");
  check.Integrity();
  if (check.Schema()) return true;
  std::map<std::string, std::int32_t, std::less<>> values;
  check.Load(values);
  return false;
}

std::string UtcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return text;
}

// A name beside `save` for a damaged save that no file (nor side file) has yet.
fs::path AsideName(const fs::path& save) {
  const std::string base = save.string() + ".damaged-" + UtcStamp();
  for (int n = 1;; ++n) {
    const fs::path candidate = n == 1 ? fs::path(base) : fs::path(base + "-" + std::to_string(n));
    bool taken = fs::exists(candidate);
    for (const char* suffix : kSideSuffixes)
      taken = taken || fs::exists(Side(candidate, suffix));
    if (!taken) return candidate;
  }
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
  const auto found = values_.find(key);
  return found == values_.end() ? 0 : found->second;
}

void SqliteStore::SetInt(std::string_view key, std::int32_t value) {
  auto found = values_.find(key);
  if (found == values_.end()) {
    values_.emplace(std::string(key), value);
  } else {
    found->second = value;
  }
  if (pending_.find(key) == pending_.end()) pending_.emplace(key);
}

void SqliteStore::Save() {
  lastBackup_.reset();
  if (pending_.empty()) return;
  const std::string doing = "cannot save " + std::to_string(pending_.size()) + " pending change" +
                            (pending_.size() == 1 ? "" : "s");
  // Any failure rolls the transaction back and leaves pending_ as it was, so nothing the game
  // wrote is lost and the next Save tries again.
  const auto run = [&](sqlite3_stmt* statement) {
    if (sqlite3_step(statement) == SQLITE_DONE) {
      sqlite3_reset(statement);
      return;
    }
    const SaveCheck check(db_.get(), OneLine(path_.string()));
    try {
      check.FromDatabase(doing);
    } catch (...) {
      sqlite3_reset(statement);
      RollBackIfOpen();
      throw;
    }
  };
  run(begin_.get());
  for (const std::string& key : pending_) {
    sqlite3_bind_text(upsert_.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(upsert_.get(), 2, values_.find(key)->second);
    run(upsert_.get());
  }
  run(commit_.get());
  pending_.clear();
  savedSinceBackup_ = true;
  if (options_.written) options_.written();
}

void SqliteStore::SaveCheckpoint() {
  Save();
  if (options_.backups > 0 && savedSinceBackup_) {
    TakeBackup();
    if (options_.written) options_.written();
  }
}

void SqliteStore::SetBusyTimeout(std::chrono::milliseconds timeout) {
  const auto ms = std::clamp<std::chrono::milliseconds::rep>(timeout.count(), 0, INT_MAX);
  sqlite3_busy_timeout(db_.get(), static_cast<int>(ms));
}

std::vector<std::filesystem::path> SqliteStore::Backups(const std::filesystem::path& file) {
  std::vector<std::pair<long long, fs::path>> found;
  std::error_code error;
  for (fs::directory_iterator it(FolderOf(file), error), end; !error && it != end;
       it.increment(error)) {
    const long long number = BackupNumber(file, it->path());
    if (number >= 0) found.emplace_back(number, it->path());
  }
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a > b; });
  std::vector<fs::path> newestFirst;
  for (auto& [number, path] : found)
    newestFirst.push_back(FolderOf(file) / path.filename());
  return newestFirst;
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
  try {
    OpenChecked();
  } catch (const DamagedSaveError& damage) {
    Recover(damage);
  }
}

void SqliteStore::OpenChecked() {
  const std::string label = OneLine(path_.string());
  std::error_code ignored;
  const fs::file_status status = fs::status(path_, ignored);
  const bool exists = fs::exists(status);
  if (exists) {
    if (fs::is_directory(status)) Fail("cannot open (the path is a folder)");
    if (!fs::is_regular_file(status)) Fail("cannot open (not a regular file)");
  } else {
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
    CheckOnCopy(path_, label, options_.vfs);
  }

  // A write-ahead log left by a crash holds committed saves. Until the file has been checked
  // again here, closing must not copy that log into the file.
  const bool logExisted = fs::exists(Side(path_, "-wal"), ignored);

  // An existing file is never created anew: opening it without the create flag keeps a file
  // that vanished in between from being replaced by an empty save.
  sqlite3* db = nullptr;
  const int flags = SQLITE_OPEN_READWRITE | (exists ? 0 : SQLITE_OPEN_CREATE);
  const int opened = sqlite3_open_v2(path_.c_str(), &db, flags,
                                     options_.vfs.empty() ? nullptr : options_.vfs.c_str());
  db_.reset(db);
  if (opened != SQLITE_OK) FailFromDatabase("cannot open");
  if (logExisted) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  SetBusyTimeout(kDefaultBusyTimeout);
  if (sqlite3_db_readonly(db, "main") == 1) Fail("cannot open for writing (the file is read-only)");

  // Everything is checked before the first write: switching to WAL rewrites the header and
  // creating the table writes a page, and a rejected file must stay as it was.
  const SaveCheck check(db, label);
  check.Integrity();
  const bool createTable = check.Schema();
  if (!createTable) check.Load(values_);
  PrepareForWriting(createTable);
  if (logExisted) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
}

void SqliteStore::Recover(const DamagedSaveError& damage) {
  begin_.reset();
  upsert_.reset();
  commit_.reset();
  rollback_.reset();
  db_.reset();
  values_.clear();

  const std::string prefix = "save store " + OneLine(path_.string()) + ": ";
  std::string reason = damage.what();
  if (reason.starts_with(prefix)) reason.erase(0, prefix.size());

  for (const fs::path& backup : Backups(path_)) {
    // A backup cut short by a crash still has its journal beside it.
    if (SizeOrZero(Side(backup, "-journal")) > 0) continue;
    try {
      if (CheckOnCopy(backup, OneLine(backup.string()), options_.vfs)) continue;
    } catch (const StoreError&) {
      continue;
    }
    // The restored save is complete on disk before the damaged one leaves its place, and
    // the damaged one keeps its name (a second link) until the restored one replaces it.
    const fs::path restoring = path_.string() + ".restoring";
    RemoveWithSides(restoring);
    std::error_code error;
    fs::copy_file(backup, restoring, error);
    if (error || !SyncToDisk(restoring)) {
      RemoveWithSides(restoring);
      Fail("cannot restore backup " + OneLine(backup.string()) + " (" + OneLine(error.message()) +
           ")");
    }
    const fs::path aside = AsideName(path_);
    if (fs::exists(path_)) {
      fs::create_hard_link(path_, aside, error);
      if (error) fs::rename(path_, aside, error);
    }
    for (const char* suffix : kSideSuffixes) {
      if (!error && fs::exists(Side(path_, suffix)))
        fs::rename(Side(path_, suffix), Side(aside, suffix), error);
    }
    if (!error) fs::rename(restoring, path_, error);
    if (error) {
      RemoveWithSides(restoring);
      Fail("cannot move the damaged save aside to " + OneLine(aside.string()) + " (" +
           OneLine(error.message()) + ")");
    }
    SyncToDisk(FolderOf(path_));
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
    const std::string mode = ColumnText(journal.get(), 0);
    if (!SameName(mode, "wal")) {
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
  const long long next = existing.empty() ? 1 : BackupNumber(path_, existing.front()) + 1;
  const fs::path backup = path_.string() + kBackupInfix + std::to_string(next);
  RemoveWithSides(backup);

  std::string failure;
  {
    sqlite3* raw = nullptr;
    const int opened =
        sqlite3_open_v2(backup.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        options_.vfs.empty() ? nullptr : options_.vfs.c_str());
    Database out(raw);
    if (opened == SQLITE_OK) {
      sqlite3_exec(out.get(), "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
      sqlite3_backup* copy = sqlite3_backup_init(out.get(), "main", db_.get(), "main");
      if (copy == nullptr) {
        failure = OneLine(sqlite3_errmsg(out.get()));
      } else {
        const int stepped = sqlite3_backup_step(copy, -1);
        const int finished = sqlite3_backup_finish(copy);
        if (stepped != SQLITE_DONE || finished != SQLITE_OK)
          failure = OneLine(sqlite3_errstr(stepped != SQLITE_DONE ? stepped : finished));
      }
    } else {
      failure = OneLine(raw != nullptr ? sqlite3_errmsg(raw) : "out of memory");
    }
    if (failure.empty() && sqlite3_close(out.release()) != SQLITE_OK)
      failure = "cannot close the backup";
  }
  if (!failure.empty()) {
    RemoveWithSides(backup);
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
    RemoveWithSides(existing[i]);
}

}  // namespace paw
