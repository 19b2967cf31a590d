// Reading a run's save database back in a test: the named integers of the prefs table, and
// the rows of any query whose first column names a row and whose second is a number.
#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <string>

namespace paw {

/// `sql`'s rows as name -> number; empty when the file or the query cannot be read.
inline std::map<std::string, long long> QueryPairs(const std::filesystem::path& db,
                                                   const std::string& sql) {
  std::map<std::string, long long> values;
  sqlite3* handle = nullptr;
  if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* rows = nullptr;
    if (sqlite3_prepare_v2(handle, sql.c_str(), -1, &rows, nullptr) == SQLITE_OK) {
      while (sqlite3_step(rows) == SQLITE_ROW)
        values[reinterpret_cast<const char*>(sqlite3_column_text(rows, 0))] =
            sqlite3_column_int64(rows, 1);
    }
    sqlite3_finalize(rows);
  }
  sqlite3_close(handle);
  return values;
}

/// Every saved named integer.
inline std::map<std::string, long long> Prefs(const std::filesystem::path& db) {
  return QueryPairs(db, "SELECT key, value FROM prefs");
}

}  // namespace paw
