// Data-folder files opened without following links and refused unless regular.
#include "backends/sim/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace paw::data_file {

namespace {
// Opens without following a link and without waiting on a pipe, then insists on a regular file.
int OpenRegular(const std::filesystem::path& path, int flags, mode_t mode, std::string& error) {
  const int fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode);
  if (fd < 0) {
    // O_NOFOLLOW makes open fail with ELOOP on a link, whose stock text would speak of too many
    // levels of links.
    error = errno == ELOOP ? "it is a link" : std::strerror(errno);
    return -1;
  }
  struct stat info {};
  // The check is on the open descriptor, not the path, so the file tested is the one later used
  // even if the name is replaced meanwhile.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    error = "not a regular file";
    ::close(fd);
    return -1;
  }
  // Reads and writes of a regular file do not wait; the flag only kept a pipe from hanging.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}
}  // namespace

std::optional<std::string> Read(const std::filesystem::path& path, std::size_t limit,
                                std::string& error) {
  error.clear();
  struct stat link {};
  // lstat sees a dangling link as present, so it goes on to be refused as a link; only a truly
  // absent name returns with the error empty.
  if (::lstat(path.c_str(), &link) != 0) {
    if (errno != ENOENT) error = std::strerror(errno);
    return std::nullopt;
  }
  const int fd = OpenRegular(path, O_RDONLY, 0, error);
  if (fd < 0) return std::nullopt;
  std::string text;
  char buffer[1 << 14];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = std::strerror(errno);
      break;
    }
    if (got == 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
    // Checked after each chunk, so an oversized file costs at most one buffer beyond the limit.
    // With a limit of 20000, a first chunk of 16384 passes and a second full one, making 32768,
    // fails.
    if (text.size() > limit) {
      error = "longer than " + std::to_string(limit) + " bytes";
      break;
    }
  }
  ::close(fd);
  if (!error.empty()) return std::nullopt;
  return text;
}

int OpenToAppend(const std::filesystem::path& path, mode_t mode, std::string& error) {
  return OpenRegular(path, O_WRONLY | O_APPEND | O_CREAT, mode, error);
}

bool WriteNew(const std::filesystem::path& path, const std::string& text, mode_t mode) {
  ::unlink(path.c_str());
  // O_EXCL fails with EEXIST if the name is still taken after the unlink. The umask may trim the
  // mode here, so fchmod sets it exactly.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd < 0) return false;
  ::fchmod(fd, mode);
  std::size_t done = 0;
  // A write may take only part: 4 of 10 bytes leaves done at 4 and 6 to go.
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      // close can overwrite errno, which the caller reads.
      const int error = errno;
      ::close(fd);
      errno = error;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return false;
  }
  return ::close(fd) == 0;
}

mode_t ModeIn(const std::filesystem::path& folder) {
  struct stat info {};
  const std::filesystem::path save = folder / "save.db";
  // The mask drops the file type bits: 0100644 gives 0644.
  if (::lstat(save.c_str(), &info) == 0 && S_ISREG(info.st_mode)) return info.st_mode & 0777;
  return 0600;
}

std::size_t SizeOf(const std::filesystem::path& path) {
  struct stat info {};
  // An empty file also gives 0.
  if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return 0;
  return static_cast<std::size_t>(info.st_size);
}

}  // namespace paw::data_file
