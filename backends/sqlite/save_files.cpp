// File helpers of the save store. Every filesystem call takes an error code: a looping link
// or a vanished folder is an answer here, never an exception out of the store.
#include "backends/sqlite/save_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <system_error>

namespace paw::save_files {

namespace fs = std::filesystem;

// These helpers look at, copy, sync, remove and name the save's files, and give their answers as
// return values. They keep no state between calls, so an answer holds only for the moment of the
// look. Functions that deal with a database as a whole go through Side and kSideSuffixes, so its
// logs and index are treated along with it.
std::string OneLine(std::string_view text) {
  std::string line(text);
  std::replace_if(
      line.begin(), line.end(),
      [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }, ' ');
  return line;
}

fs::path Side(const fs::path& file, const char* suffix) {
  return file.string() + suffix;
}

// A bare name such as "save.db" has no parent, and an empty path could not be opened or listed.
fs::path FolderOf(const fs::path& file) {
  return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

// ENOTDIR means that a parent of the path is a file, so nothing can be there. For Unreadable,
// errno still holds the reason, and SqliteStore::OpenChecked puts it in its message.
Kind KindOf(const fs::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0)
    return errno == ENOENT || errno == ENOTDIR ? Kind::Missing : Kind::Unreadable;
  return S_ISREG(info.st_mode) ? Kind::Regular : Kind::Other;
}

fs::path IrregularSide(const fs::path& file) {
  for (const char* suffix : kSideSuffixes) {
    const fs::path side = Side(file, suffix);
    const Kind kind = KindOf(side);
    if (kind != Kind::Missing && kind != Kind::Regular) return side;
  }
  return {};
}

// Zero stands for missing, irregular and empty alike, so callers that must tell them apart ask
// KindOf first.
std::uintmax_t SizeOrZero(const fs::path& file) {
  struct stat info {};
  if (::lstat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return 0;
  return static_cast<std::uintmax_t>(info.st_size);
}

// Failures are dropped; if the old file stays, the exclusive creation in CopyFile then fails
// instead of writing over it.
void RemoveWithSides(const fs::path& file) {
  std::error_code ignored;
  fs::remove(file, ignored);
  for (const char* suffix : kSideSuffixes)
    fs::remove(Side(file, suffix), ignored);
}

// Opening for reading works for folders too, and syncing the folder is what makes a rename in it
// last through a power cut.
bool SyncToDisk(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  return synced;
}

bool CopyFile(const fs::path& from, const fs::path& to, mode_t mode, std::string& error) {
  // Without O_NONBLOCK, opening a pipe would wait for a writer; regular files read as usual.
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (in < 0) {
    error = std::generic_category().message(errno);
    return false;
  }
  struct stat info {};
  // Asks the open descriptor, not the name, so the answer is about the very file that will be
  // read.
  if (::fstat(in, &info) != 0 || !S_ISREG(info.st_mode)) {
    error = "not a regular file";
    ::close(in);
    return false;
  }
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
  if (out < 0) {
    error = std::generic_category().message(errno);
    ::close(in);
    return false;
  }
  char buffer[1 << 14];
  bool ok = true;
  for (;;) {
    const ssize_t got = ::read(in, buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    // A write may take only part: of 16384 bytes read, 10000 may go out first and the next turn
    // writes the other 6384.
    for (ssize_t done = 0; ok && done < got;) {
      const ssize_t put = ::write(out, buffer + done, static_cast<std::size_t>(got - done));
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0)
        ok = false;
      else
        done += put;
    }
    if (!ok) break;
  }
  if (!ok) error = std::generic_category().message(errno);
  // Created with `mode` under the process's umask; the save's own mode is what counts.
  if (ok && ::fchmod(out, mode) != 0) {
    ok = false;
    error = std::generic_category().message(errno);
  }
  ::close(in);
  // Closing can report a write error that came late, so it counts as a failure, but never hides an
  // earlier one. A failed copy may leave a partial file, which the callers remove.
  if (::close(out) != 0 && ok) {
    ok = false;
    error = std::generic_category().message(errno);
  }
  return ok;
}

// The mask drops the file type and the special bits, so 0100644 becomes 0644.
mode_t ModeFor(const fs::path& save) {
  struct stat info {};
  if (::lstat(save.c_str(), &info) == 0 && S_ISREG(info.st_mode)) return info.st_mode & 0777;
  return 0600;
}

void SetMode(const fs::path& file, mode_t mode) {
  // fchmodat cannot decline to follow a link on Linux; the kinds were checked before.
  if (KindOf(file) == Kind::Regular) ::chmod(file.c_str(), mode);
  for (const char* suffix : kSideSuffixes)
    if (KindOf(Side(file, suffix)) == Kind::Regular) ::chmod(Side(file, suffix).c_str(), mode);
}

namespace {
std::string UtcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return text;
}
}  // namespace

// A second damaged save within the same second gets "-2" after the time, the next "-3". The side
// names must be free as well, because SqliteStore::Recover renames the side files to them and a
// rename replaces what is there.
fs::path AsideName(const fs::path& save) {
  const std::string base = save.string() + ".damaged-" + UtcStamp();
  for (int n = 1;; ++n) {
    const fs::path candidate = n == 1 ? fs::path(base) : fs::path(base + "-" + std::to_string(n));
    bool taken = KindOf(candidate) != Kind::Missing;
    for (const char* suffix : kSideSuffixes)
      taken = taken || KindOf(Side(candidate, suffix)) != Kind::Missing;
    if (!taken) return candidate;
  }
}

}  // namespace paw::save_files
