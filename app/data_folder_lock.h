// DataFolderLock: one game at a time per data folder. Two games saving into one folder would
// overwrite each other's progress, so the second is turned away while the first runs.
#pragma once

#include <filesystem>

namespace paw {

class DataFolderLock {
 public:
  /// The lock file's name in the data folder.
  static constexpr const char* kFileName = "pawstrike.lock";

  /// Takes an advisory lock on <folder>/pawstrike.lock (created when missing), held until the
  /// lock is destroyed or the process ends, however it ends. Throws UsageError saying so when
  /// another process holds it, or when the lock file cannot be opened.
  explicit DataFolderLock(const std::filesystem::path& folder);
  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace paw
