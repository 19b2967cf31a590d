// Running the game's executable from a test, and reading back what it wrote: its output,
// its trace and other JSON-lines files.
#pragma once

#include <sqlite3.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace paw {

/// Runs the game in `dir` with `args` (a shell command line's worth), its standard output
/// going to out.txt and its errors to err.txt there. Its exit code, or -1 when it did not
/// exit (a crash).
inline int RunGame(const std::filesystem::path& dir, const std::string& args) {
  const std::string command =
      "cd '" + dir.string() + "' && '" + PAW_EXE + "' " + args + " >out.txt 2>err.txt";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

/// The whole file, or an empty text when there is none.
inline std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

/// Every line of a JSON-lines file, parsed (a malformed line throws, failing the test).
inline std::vector<nlohmann::json> JsonLines(const std::filesystem::path& file) {
  std::vector<nlohmann::json> lines;
  std::istringstream in(ReadText(file));
  for (std::string line; std::getline(in, line);)
    lines.push_back(nlohmann::json::parse(line));
  return lines;
}

/// The keys and values of the save at `save`, read as the sqlite3 tool would; empty when there
/// is no readable save.
inline std::map<std::string, int> SavedPrefs(const std::filesystem::path& save) {
  std::map<std::string, int> values;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(save.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* rows = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &rows, nullptr) == SQLITE_OK)
      while (sqlite3_step(rows) == SQLITE_ROW)
        values[reinterpret_cast<const char*>(sqlite3_column_text(rows, 0))] =
            sqlite3_column_int(rows, 1);
    sqlite3_finalize(rows);
  }
  sqlite3_close(db);
  return values;
}

}  // namespace paw
