// The checks a save passes before the game uses it, on the save itself or on a private copy.
#include "backends/sqlite/save_check.h"

#include <sqlite3.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cctype>
#include <limits>
#include <vector>

#include "backends/sqlite/save_files.h"

namespace paw {

using save_files::OneLine;
using save_files::Side;
namespace fs = std::filesystem;

namespace {

// A save is judged by a fixed run of queries on one connection: integrity, table shape, values,
// stamp, then the values against the stamp's digest. Each step either returns or throws, and the
// type of the exception tells a damaged save from trouble around it. Schema has to come before
// Load, whose query needs the prefs table, and Verify needs the complete map that Load filled.
// CheckOnCopy runs the whole sequence on a temporary copy beside the file, while SqliteStore also
// calls the steps on its own connection.
bool SameName(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

// The text is asked for before its length, because the first call may convert the value and the
// length is that of the converted text. Using the length keeps zero bytes inside a key; NULL gives
// an empty string.
std::string ColumnText(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  if (text == nullptr) return {};
  return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
}

std::string KeyForMessage(std::string_view key) {
  return "\"" + OneLine(key) + "\"";
}

struct CloseDatabase {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Database = std::unique_ptr<sqlite3, CloseDatabase>;

// Checking copies the save; a folder this short of room cannot hold the copy.
constexpr std::uintmax_t kRoomToCheck = 1u << 20;

// With blocks of 4096 bytes, 255 free ones (1,044,480 bytes) are short and 256 are not. A folder
// that cannot be measured counts as having room, so the caller reports its first error instead.
bool ShortOfRoom(const fs::path& folder) {
  struct statvfs info {};
  if (::statvfs(folder.c_str(), &info) != 0) return false;
  return static_cast<std::uintmax_t>(info.f_bavail) * info.f_frsize < kRoomToCheck;
}

}  // namespace

void FinalizeQuery::operator()(sqlite3_stmt* statement) const {
  sqlite3_finalize(statement);
}

// SqliteStore::Open catches this type alone and turns to the backups, so throwing it for a passing
// trouble would replace a good save.
void SaveCheck::Damaged(std::string_view what) const {
  throw DamagedSaveError("save store " + label_ + ": " + std::string(what));
}

void SaveCheck::Failed(std::string_view what) const {
  throw StoreError("save store " + label_ + ": " + std::string(what));
}

// Reads the connection's latest error, so it must run before another call on db_ replaces that
// error.
void SaveCheck::FromDatabase(std::string_view doing) const {
  const std::string reason = OneLine(sqlite3_errmsg(db_));
  // The low byte is the primary code, so extended codes such as SQLITE_CORRUPT_VTAB (267, low byte
  // 11) count as SQLITE_CORRUPT. The cases need no break because Damaged and Failed never return.
  switch (sqlite3_errcode(db_) & 0xff) {
    case SQLITE_NOTADB:
      Damaged("not a SQLite database (" + reason + ")");
    case SQLITE_CORRUPT:
      Damaged("damaged database (" + reason + ")");
    default:
      Failed(std::string(doing) + " (" + reason + ")");
  }
}

// A failed prepare throws, so callers can step the result without testing it for null.
Query SaveCheck::Prepare(std::string_view sql) const {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &statement, nullptr) !=
      SQLITE_OK) {
    sqlite3_finalize(statement);
    FromDatabase("cannot read");
  }
  return Query(statement);
}

void SaveCheck::Integrity() const {
  const Query check = Prepare("PRAGMA integrity_check");
  // The report comes as rows of line-separated problems under "*** in database ..."
  // headings; the first problem and a count make the one-line message.
  std::vector<std::string> problems;
  int rc = SQLITE_ROW;
  while ((rc = sqlite3_step(check.get())) == SQLITE_ROW) {
    const std::string row = ColumnText(check.get(), 0);
    if (row == "ok") continue;
    std::size_t start = 0;
    // For "a\nb" the ends are 1 and 3 and the starts 0 and 2; the last start, 4, is past the size
    // and ends the loop. A missing line break gives npos, which the minimum brings back to the
    // size.
    while (start <= row.size()) {
      const std::size_t end = std::min(row.find('\n', start), row.size());
      const std::string line = row.substr(start, end - start);
      if (!line.empty() && !line.starts_with("***")) problems.push_back(OneLine(line));
      start = end + 1;
    }
  }
  // An unfinished check proves nothing, so a read error is raised before the collected problems
  // are counted.
  if (rc != SQLITE_DONE) FromDatabase("cannot read");
  if (!problems.empty()) {
    std::string what = "damaged database (integrity_check: " + problems.front();
    if (problems.size() > 1) what += ", and " + std::to_string(problems.size() - 1) + " more";
    Damaged(what + ")");
  }
}

// Three outcomes: true for a file with no tables or views, false for a prefs table of the right
// shape, and an exception for anything else.
bool SaveCheck::Schema() const {
  // Views are listed too, so that a view called prefs is reported by its type. SQLite's internal
  // tables are left out, or they could make a file without game tables look used.
  const Query objects = Prepare(
      "SELECT type, name FROM sqlite_schema WHERE type IN ('table', 'view') AND "
      "substr(name, 1, 7) <> 'sqlite_' ORDER BY name");
  std::vector<std::string> names;
  std::string prefsType;
  int rc = SQLITE_ROW;
  while ((rc = sqlite3_step(objects.get())) == SQLITE_ROW) {
    std::string name = ColumnText(objects.get(), 1);
    // SQLite ignores case in table names, so "Prefs" is the same table to the later queries.
    if (SameName(name, "prefs")) prefsType = ColumnText(objects.get(), 0);
    names.push_back(OneLine(name));
  }
  if (rc != SQLITE_DONE) FromDatabase("cannot read");
  // A file holding only save_stamp is not empty; it goes on to the missing prefs table error.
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

  // The word notnull is quoted because it is an SQL operator. The pk column is the position within
  // the primary key, counted from 1, with 0 for a column outside it.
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
    // Both flags stay set once found, so the order of the columns is free. NOT NULL is not asked
    // of the key, and a NULL key that gets in is refused by Load.
    keyOk = keyOk || (SameName(name, "key") && SameName(type, "TEXT") && pk == 1);
    valueOk =
        valueOk || (SameName(name, "value") && SameName(type, "INTEGER") && notNull && pk == 0);
    found += (found.empty() ? "" : ", ") + OneLine(name) +
             (type.empty() ? "" : " " + OneLine(type)) + (pk != 0 ? " PRIMARY KEY" : "") +
             (notNull ? " NOT NULL" : "");
  }
  if (rc != SQLITE_DONE) FromDatabase("cannot read");
  // The count refuses an extra column even when key and value are both right.
  if (columnCount != 2 || !keyOk || !valueOk) {
    Damaged("wrong table shape: found prefs(" + found + ") (" + expected + ")");
  }
  return false;
}

// Adds to the map without clearing it, and an exception can leave it partly filled;
// SqliteStore::Recover clears its map for that reason.
void SaveCheck::Load(SaveValues& values) const {
  const Query rows = Prepare("SELECT key, value, typeof(key), typeof(value) FROM prefs");
  int rc = SQLITE_ROW;
  while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
    const std::string keyType = ColumnText(rows.get(), 2);
    if (keyType != "text") Damaged("a key is not text (it is " + keyType + ")");
    std::string key = ColumnText(rows.get(), 0);
    const std::string valueType = ColumnText(rows.get(), 3);
    // A column's declared type does not bind SQLite's ordinary tables, so an INTEGER column can
    // still hold text or a fraction.
    if (valueType != "integer") {
      Damaged("value of key " + KeyForMessage(key) + " is not an integer (it is " + valueType +
              ")");
    }
    // Read as 64 bits so the range is tested before narrowing: 2147483648 would otherwise turn
    // into -2147483648.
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

// No table and no row with id 1 both mean no stamp, which Verify accepts.
std::optional<SaveStamp> SaveCheck::Stamp() const {
  {
    const Query table =
        Prepare("SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'save_stamp'");
    if (sqlite3_step(table.get()) != SQLITE_ROW) FromDatabase("cannot read");
    if (sqlite3_column_int(table.get(), 0) == 0) return std::nullopt;
  }
  // Prepared directly, not through Prepare, because the table is known to exist and a failure here
  // is to be raised as damage.
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db_,
                         "SELECT generation, digest, typeof(generation), typeof(digest) "
                         "FROM save_stamp WHERE id = 1",
                         -1, &raw, nullptr) != SQLITE_OK) {
    sqlite3_finalize(raw);
    Damaged("wrong table shape: save_stamp lacks its generation or digest");
  }
  const Query row(raw);
  const int rc = sqlite3_step(row.get());
  if (rc == SQLITE_DONE) return std::nullopt;
  if (rc != SQLITE_ROW) FromDatabase("cannot read");
  // A NULL or text value would be converted to a number without an error, so the stored types are
  // tested first.
  if (ColumnText(row.get(), 2) != "integer" || ColumnText(row.get(), 3) != "integer")
    Damaged("the save's generation or digest is not an integer");
  return SaveStamp{sqlite3_column_int64(row.get(), 0), sqlite3_column_int64(row.get(), 1)};
}

// The digest covers the whole map, so entries that did not come from this file would make it fail.
void SaveCheck::Verify(const SaveValues& values, const std::optional<SaveStamp>& stamp) const {
  if (stamp && DigestOf(values) != stamp->digest) {
    Damaged("the values do not match the digest of generation " +
            std::to_string(stamp->generation) + " (changed outside the game)");
  }
}

CheckedFile CheckOnCopy(const fs::path& file, const std::string& label, const std::string& vfs) {
  const fs::path copy = file.string() + ".checking";
  save_files::RemoveWithSides(copy);
  // Declared before the connection and so destroyed after it: the copy is removed once the
  // database is closed, on return and on exception alike.
  struct RemoveCopy {
    const fs::path& copy;
    ~RemoveCopy() { save_files::RemoveWithSides(copy); }
  } removeCopy{copy};

  const auto noRoom = [&](const std::string& reason) {
    throw StoreError("save store " + label + ": no room in its folder to check the save (" +
                     reason + ")");
  };
  std::string error;
  bool copied = save_files::CopyFile(file, copy, 0600, error);
  // The copied logs take the copy's name because SQLite looks for them by it. The "-shm" index is
  // not copied, since SQLite rebuilds it from the log.
  for (const char* suffix : {"-wal", "-journal"}) {
    if (copied && save_files::KindOf(Side(file, suffix)) == save_files::Kind::Regular)
      copied = save_files::CopyFile(Side(file, suffix), Side(copy, suffix), 0600, error);
  }
  if (!copied) {
    if (ShortOfRoom(save_files::FolderOf(file))) noRoom(OneLine(error));
    throw StoreError("save store " + label + ": cannot read (" + OneLine(error) + ")");
  }

  sqlite3* raw = nullptr;
  // Opened for writing because replaying a journal changes the database file.
  const int opened = sqlite3_open_v2(copy.c_str(), &raw, SQLITE_OPEN_READWRITE,
                                     vfs.empty() ? nullptr : vfs.c_str());
  Database db(raw);
  const SaveCheck check(db.get(), label);
  try {
    if (opened != SQLITE_OK) check.FromDatabase("cannot open");
    check.Integrity();
    CheckedFile checked;
    checked.empty = check.Schema();
    if (checked.empty) return checked;
    SaveValues values;
    check.Load(values);
    const std::optional<SaveStamp> stamp = check.Stamp();
    check.Verify(values, stamp);
    // Without a stamp the generation stays 0, so a backup stamped 5 makes CheckNotOlderThanBackups
    // treat this save as the older one.
    if (stamp) checked.stamp = *stamp;
    // Damage is also a StoreError, so its handler must stand first, or a nearly full disk could
    // turn it into a complaint about room.
    return checked;
  } catch (const DamagedSaveError&) {
    throw;
  } catch (const StoreError& failure) {
    // Replaying a log into the copy needs room too; a full disk is not a damaged save.
    if (ShortOfRoom(save_files::FolderOf(file))) noRoom(OneLine(sqlite3_errmsg(db.get())));
    throw;
  }
}

}  // namespace paw
