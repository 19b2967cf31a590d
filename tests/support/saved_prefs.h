// Reading back what a run of the game saved: every key and value of the save's prefs table,
// opened read-only; an empty map when the file cannot be read.
#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <string>

namespace paw {

inline std::map<std::string, int> SavedPrefs(const std::filesystem::path& db) {
  std::map<std::string, int> values;
  sqlite3* handle = nullptr;
  if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* rows = nullptr;
    if (sqlite3_prepare_v2(handle, "SELECT key, value FROM prefs", -1, &rows, nullptr) ==
        SQLITE_OK) {
      while (sqlite3_step(rows) == SQLITE_ROW)
        values[reinterpret_cast<const char*>(sqlite3_column_text(rows, 0))] =
            sqlite3_column_int(rows, 1);
    }
    sqlite3_finalize(rows);
  }
  sqlite3_close(handle);
  return values;
}

}  // namespace paw
