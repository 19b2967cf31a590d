// DataFolderLock: one holder at a time, released when the holder goes, even by a kill.
#include "app/data_folder_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "app/usage_error.h"
#include "tests/support/temp_dir.h"

namespace paw {
namespace {

// Probes the lock by trying to take it: LockError builds a short-lived DataFolderLock and gives
// back the refusal's message, or an empty string when the lock was granted. That lock ends on
// return, so a probe never leaves the folder held. The first holder lives in the test's own
// process in one case and in a forked child in another.
std::string LockError(const std::filesystem::path& folder) {
  try {
    DataFolderLock lock(folder);
    return "";
  } catch (const UsageError& e) {
    return e.what();
  }
}

TEST(DataFolderLockTest, ASecondHolderIsTurnedAwayUntilTheFirstLetsGo) {
  TempDir dir("folder-lock");
  // Held in an optional so that reset() can end the holder at a chosen point while the folder
  // itself stays.
  std::optional<DataFolderLock> first(std::in_place, dir.path());
  const std::string refused = LockError(dir.path());
  EXPECT_NE(refused.find("another pawstrike is using the data folder"), std::string::npos)
      << refused;
  EXPECT_NE(refused.find(dir.path().string()), std::string::npos) << refused;
  first.reset();
  EXPECT_EQ(LockError(dir.path()), "");
}

TEST(DataFolderLockTest, AKilledHolderLeavesTheFolderFree) {
  TempDir dir("folder-lock");
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    DataFolderLock lock(dir.path());
    const char byte = 1;
    (void)!write(ready[1], &byte, 1);
    pause();
    _exit(0);
  }
  char byte = 0;
  // Blocks until the child has sent its byte, which it does only after taking the lock, so the
  // next check cannot come too early.
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  EXPECT_NE(LockError(dir.path()), "") << "the child holds the lock";
  kill(child, SIGKILL);
  int status = 0;
  // Once the child is reaped, the kernel has closed its descriptors, so the last check does not
  // race with its death.
  waitpid(child, &status, 0);
  close(ready[0]);
  close(ready[1]);
  EXPECT_EQ(LockError(dir.path()), "");
}

TEST(DataFolderLockTest, AFolderThatCannotHoldTheLockFileIsReported) {
  TempDir dir("folder-lock");
  const std::string refused = LockError(dir.path() / "missing");
  EXPECT_NE(refused.find("cannot open the lock file"), std::string::npos) << refused;
}

}  // namespace
}  // namespace paw
