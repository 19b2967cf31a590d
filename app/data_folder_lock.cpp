// DataFolderLock: flock(2) on a file of the folder. The kernel drops the lock with the
// process, so a killed game never leaves the folder locked.
#include "app/data_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "app/message_text.h"
#include "app/usage_error.h"

namespace paw {

DataFolderLock::DataFolderLock(const std::filesystem::path& folder) {
  const std::filesystem::path file = folder / kFileName;
  // Never through a link; made as private as the save it guards.
  fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd_ < 0) {
    throw UsageError("cannot open the lock file " + QuotedText(file.string()) + ": " +
                     std::strerror(errno));
  }
  int locked = -1;
  do {
    locked = ::flock(fd_, LOCK_EX | LOCK_NB);
  } while (locked != 0 && errno == EINTR);
  if (locked != 0) {
    const int error = errno;
    ::close(fd_);
    fd_ = -1;
    if (error == EWOULDBLOCK) {
      throw UsageError("another pawstrike is using the data folder " + QuotedText(folder.string()) +
                       "; close it or pass another --data-dir");
    }
    throw UsageError("cannot lock the data folder " + QuotedText(folder.string()) + ": " +
                     std::strerror(error));
  }
}

DataFolderLock::~DataFolderLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace paw
