// The save store on disk: opening and checking the save file, loading it, and committing the
// changed keys.
#include "backends/sqlite/sqlite_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <limits>
#include <system_error>
#include <utility>
#include <vector>

namespace paw {
namespace {

namespace fs = std::filesystem;

constexpr std::chrono::milliseconds kDefaultBusyTimeout{5000};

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

}  // namespace

void SqliteStore::DatabaseCloser::operator()(sqlite3* db) const {
  sqlite3_close_v2(db);
}

void SqliteStore::StatementFinalizer::operator()(sqlite3_stmt* statement) const {
  sqlite3_finalize(statement);
}

SqliteStore::SqliteStore(std::filesystem::path file) : path_(std::move(file)) {
  Open();
}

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
    const std::string what = Describe(doing);
    sqlite3_reset(statement);
    RollBackIfOpen();
    Fail(what);
  };
  run(begin_.get());
  for (const std::string& key : pending_) {
    sqlite3_bind_text(upsert_.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(upsert_.get(), 2, values_.find(key)->second);
    run(upsert_.get());
  }
  run(commit_.get());
  pending_.clear();
}

void SqliteStore::SetBusyTimeout(std::chrono::milliseconds timeout) {
  const auto ms = std::clamp<std::chrono::milliseconds::rep>(timeout.count(), 0, INT_MAX);
  sqlite3_busy_timeout(db_.get(), static_cast<int>(ms));
}

void SqliteStore::Fail(std::string_view what) const {
  throw StoreError("save store " + path_.string() + ": " + std::string(what));
}

std::string SqliteStore::Describe(std::string_view doing) const {
  const std::string reason = OneLine(sqlite3_errmsg(db_.get()));
  switch (sqlite3_errcode(db_.get()) & 0xff) {
    case SQLITE_NOTADB:
      return "not a SQLite database (" + reason + ")";
    case SQLITE_CORRUPT:
      return "damaged database (" + reason + ")";
    default:
      return std::string(doing) + " (" + reason + ")";
  }
}

void SqliteStore::FailFromDatabase(std::string_view doing) const {
  Fail(Describe(doing));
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
  std::error_code ignored;
  const fs::file_status status = fs::status(path_, ignored);
  const bool exists = fs::exists(status);
  if (exists) {
    if (fs::is_directory(status)) Fail("cannot open (the path is a folder)");
    if (!fs::is_regular_file(status)) Fail("cannot open (not a regular file)");
  } else {
    const fs::path folder = path_.has_parent_path() ? path_.parent_path() : fs::path(".");
    fs::path existing = folder;
    while (!fs::exists(existing, ignored)) {
      fs::path up = existing.parent_path();
      if (up.empty() || up == existing) break;
      existing = std::move(up);
    }
    if (fs::exists(existing, ignored) && !fs::is_directory(existing, ignored)) {
      Fail("cannot open (" + existing.string() + " is not a folder)");
    }
    if (!fs::is_directory(folder, ignored)) {
      Fail("cannot open (folder " + folder.string() + " does not exist)");
    }
  }
  // A write-ahead log left by a crash holds committed saves. Until the file has been checked,
  // closing must not copy that log into the file, or a rejected file would be changed.
  const bool logExisted = fs::exists(path_.string() + "-wal", ignored);

  // An existing file is never created anew: opening it without the create flag keeps a file
  // that vanished in between from being replaced by an empty save.
  sqlite3* db = nullptr;
  const int flags = SQLITE_OPEN_READWRITE | (exists ? 0 : SQLITE_OPEN_CREATE);
  const int opened = sqlite3_open_v2(path_.c_str(), &db, flags, nullptr);
  db_.reset(db);
  if (opened != SQLITE_OK) FailFromDatabase("cannot open");
  if (logExisted) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  SetBusyTimeout(kDefaultBusyTimeout);
  if (sqlite3_db_readonly(db, "main") == 1) Fail("cannot open for writing (the file is read-only)");

  // Everything is checked before the first write: switching to WAL rewrites the header and
  // creating the table writes a page, and a rejected file must stay as it was.
  CheckIntegrity();
  const bool createTable = CheckSchema();
  if (!createTable) LoadValues();
  PrepareForWriting(createTable);
  if (logExisted) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
}

void SqliteStore::CheckIntegrity() {
  const Statement check = Prepare("PRAGMA quick_check");
  // The report comes as rows of line-separated problems under "*** in database ..." headings;
  // the first problem and a count make the one-line message.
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
  if (rc != SQLITE_DONE) FailFromDatabase("cannot read");
  if (!problems.empty()) {
    std::string what = "damaged database (quick_check: " + problems.front();
    if (problems.size() > 1) what += ", and " + std::to_string(problems.size() - 1) + " more";
    Fail(what + ")");
  }
}

bool SqliteStore::CheckSchema() {
  const Statement objects = Prepare(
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
  if (rc != SQLITE_DONE) FailFromDatabase("cannot read");
  if (names.empty()) return true;

  const std::string expected = "expected prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL)";
  if (prefsType.empty()) {
    std::string found;
    for (const std::string& name : names)
      found += (found.empty() ? "" : ", ") + name;
    Fail("wrong table shape: no prefs table, only " + found + " (" + expected + ")");
  }
  if (prefsType != "table")
    Fail("wrong table shape: prefs is a " + prefsType + " (" + expected + ")");

  const Statement columns =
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
  if (rc != SQLITE_DONE) FailFromDatabase("cannot read");
  if (columnCount != 2 || !keyOk || !valueOk) {
    Fail("wrong table shape: found prefs(" + found + ") (" + expected + ")");
  }
  return false;
}

void SqliteStore::LoadValues() {
  const Statement rows = Prepare("SELECT key, value, typeof(key), typeof(value) FROM prefs");
  int rc = SQLITE_ROW;
  while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
    const std::string keyType = ColumnText(rows.get(), 2);
    if (keyType != "text") Fail("a key is not text (it is " + keyType + ")");
    std::string key = ColumnText(rows.get(), 0);
    const std::string valueType = ColumnText(rows.get(), 3);
    if (valueType != "integer") {
      Fail("value of key " + KeyForMessage(key) + " is not an integer (it is " + valueType + ")");
    }
    const sqlite3_int64 value = sqlite3_column_int64(rows.get(), 1);
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max()) {
      Fail("value of key " + KeyForMessage(key) + " is " + std::to_string(value) +
           ", outside the signed 32-bit range");
    }
    values_.emplace(std::move(key), static_cast<std::int32_t>(value));
  }
  if (rc != SQLITE_DONE) FailFromDatabase("cannot read");
}

void SqliteStore::PrepareForWriting(bool createTable) {
  {
    const Statement journal = Prepare("PRAGMA journal_mode=WAL");
    const int rc = sqlite3_step(journal.get());
    if (rc != SQLITE_ROW) FailFromDatabase("cannot switch to write-ahead logging");
    const std::string mode = ColumnText(journal.get(), 0);
    if (!SameName(mode, "wal")) {
      Fail("cannot switch to write-ahead logging (journal mode stays " + OneLine(mode) + ")");
    }
  }
  const auto run = [this](std::string_view sql, std::string_view doing) {
    const Statement statement = Prepare(sql);
    if (sqlite3_step(statement.get()) != SQLITE_DONE) FailFromDatabase(doing);
  };
  run("PRAGMA synchronous=FULL", "cannot set synchronous writes");
  if (createTable) {
    run("CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL)",
        "cannot create the prefs table");
  }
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

}  // namespace paw
