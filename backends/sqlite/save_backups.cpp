// Backups of the save: finding, naming and writing them.
#include "backends/sqlite/save_backups.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <system_error>
#include <utility>

#include "backends/sqlite/save_files.h"

namespace paw::save_backups {

namespace fs = std::filesystem;
using save_files::FolderOf;
using save_files::Kind;
using save_files::KindOf;
using save_files::OneLine;

namespace {

// A backup's place in time is the number at the end of its name, and the code here reads, orders
// and extends those numbers as decimal text. List scans the save's folder and sorts what it finds
// newest first. Next takes that list and adds one to the number of its first entry, so it depends
// on that order. Write then fills the chosen name from an open connection, and tells of failure by
// its returned text, not by throwing.
constexpr char kInfix[] = ".backup-";

// The generation of a backup's name without leading zeros ("0" for zero), or empty when
// the name is not a backup's. Kept as digits so no count of them is too many.
std::string NumberOf(const fs::path& save, const fs::path& candidate) {
  const std::string prefix = save.filename().string() + kInfix;
  const std::string name = candidate.filename().string();
  if (!name.starts_with(prefix) || name.size() == prefix.size()) return {};
  std::string digits = name.substr(prefix.size());
  if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return {};
  // The bound of size minus one keeps a last zero: "007" loses two characters and gives "7", while
  // "000" has no other digit and gives "0".
  digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
  return digits;
}

// Holds only without leading zeros, when the longer number is the larger: "9" comes before "10",
// which plain text order would reverse.
bool NumberLess(const std::string& a, const std::string& b) {
  return a.size() != b.size() ? a.size() < b.size() : a < b;
}

// Carries from the right: "199" becomes "200", and "99" turns to "00" and gets a 1 in front.
std::string PlusOne(std::string digits) {
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (*it != '9') {
      ++*it;
      return digits;
    }
    *it = '0';
  }
  return "1" + digits;
}

}  // namespace

std::vector<fs::path> List(const fs::path& save) {
  std::vector<std::pair<std::string, fs::path>> found;
  std::error_code error;
  const fs::path folder = FolderOf(save);
  // A folder that cannot be read ends the loop, so the caller gets what was found up to then,
  // perhaps nothing.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::string number = NumberOf(save, it->path());
    if (number.empty()) continue;
    const fs::path path = folder / it->path().filename();
    if (KindOf(path) != Kind::Regular) continue;
    found.emplace_back(std::move(number), path);
  }
  // Names such as "7" and "007" have equal numbers; comparing their paths keeps the order the same
  // on each run.
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    if (a.first != b.first) return NumberLess(b.first, a.first);
    return a.second > b.second;
  });
  std::vector<fs::path> newestFirst;
  for (auto& entry : found)
    newestFirst.push_back(std::move(entry.second));
  return newestFirst;
}

fs::path Next(const fs::path& save, const std::vector<fs::path>& existing) {
  const std::string number = existing.empty() ? "1" : PlusOne(NumberOf(save, existing.front()));
  return save.string() + kInfix + number;
}

namespace {
struct CloseDatabase {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
}  // namespace

std::string Write(sqlite3* from, const fs::path& to, const std::string& vfs, mode_t mode) {
  save_files::RemoveWithSides(to);
  std::string failure;
  {
    sqlite3* raw = nullptr;
    // No link may stand in for the new file: it is made here, exclusively, with its mode.
    const int made = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    if (made < 0) return OneLine(std::generic_category().message(errno));
    ::fchmod(made, mode);
    ::close(made);
    const int opened =
        sqlite3_open_v2(to.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW,
                        vfs.empty() ? nullptr : vfs.c_str());
    // SQLite can hand back a handle even when opening fails, so it is owned before the result is
    // looked at.
    std::unique_ptr<sqlite3, CloseDatabase> out(raw);
    if (opened == SQLITE_OK) {
      sqlite3_exec(out.get(), "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
      sqlite3_backup* copy = sqlite3_backup_init(out.get(), "main", from, "main");
      if (copy == nullptr) {
        failure = OneLine(sqlite3_errmsg(out.get()));
      } else {
        // A step of -1 copies all remaining pages at once, and its success is SQLITE_DONE, not
        // SQLITE_OK.
        const int stepped = sqlite3_backup_step(copy, -1);
        // Finishing releases the copy even after a failed step, so it comes before either result
        // is judged.
        const int finished = sqlite3_backup_finish(copy);
        if (stepped != SQLITE_DONE || finished != SQLITE_OK)
          failure = OneLine(sqlite3_errstr(stepped != SQLITE_DONE ? stepped : finished));
      }
    } else {
      failure = OneLine(raw != nullptr ? sqlite3_errmsg(raw) : "out of memory");
    }
    // Plain sqlite3_close reports a connection that is still in use, where sqlite3_close_v2 would
    // return success and put the closing off.
    if (failure.empty() && sqlite3_close(out.release()) != SQLITE_OK)
      failure = "cannot close the backup";
  }
  if (!failure.empty()) save_files::RemoveWithSides(to);
  return failure;
}

}  // namespace paw::save_backups
