// Power cuts, the way SQLite tests itself: a VFS in front of the real one remembers every
// write not yet synced and, at a chosen sync, cuts the power: that sync fails, every unsynced
// write is undone on disk (or the last one is left torn in half), and nothing more reaches the
// disk. Over every sync of a stage-end flush and its backup, the save must then open with the
// last committed state (never losing a flush that returned), and a backup must still restore.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "backends/sqlite/sqlite_store.h"
#include "tests/support/temp_dir.h"

namespace paw {
namespace {

namespace fs = std::filesystem;

// The name under which RegisterVfs() registers the layer and by which ThroughTheDisk() asks for
// it; other stores go to the real disk directly.
constexpr char kVfsName[] = "paw-power-loss";

// The simulated disk: what each file looked like at its last sync.
struct Disk {
  // One entry of the undo log. A truncation is stored here too, with the new size as offset, the
  // removed tail as `before` and an empty `after`.
  struct Write {
    sqlite3_int64 offset;
    std::string before;  ///< the bytes the write replaced (shorter when it grew the file)
    std::string after;   ///< the bytes written
  };
  // The size is taken at the first write after a sync, before that write, so undoing can also
  // shrink a file that has grown since.
  struct Unsynced {
    sqlite3_int64 syncedSize = 0;
    std::vector<Write> writes;
  };

  sqlite3_vfs* real = nullptr;
  // Counts the syncs still to succeed: with 2, the first two go through and the third cuts the
  // power.
  int syncsBeforeCut = -1;  ///< -1: the power stays on
  bool tearLastWrite = false;
  // While set, writes, truncations, syncs, deletions and opens fail, but reads and locks still
  // work. Only Arm() clears it.
  bool cut = false;
  int syncs = 0;
  // Keyed by path and not by handle, because two connections to one file share what is unsynced in
  // it.
  std::map<std::string, Unsynced> unsynced;
  /// At the cut, the folder as the power cut leaves it is copied here: whatever the process
  /// does afterwards never reaches a real disk.
  fs::path folder;
  fs::path atCut;

  // Clearing the log makes everything written so far count as durable. The folder and the copy's
  // target are not touched, so the caller sets or clears them itself.
  void Arm(int syncsLeft, bool tear) {
    syncsBeforeCut = syncsLeft;
    tearLastWrite = tear;
    cut = false;
    syncs = 0;
    unsynced.clear();
  }

  // Undoes every unsynced write, newest first, on the files themselves; with tearing, the
  // first half of the newest write of `syncing` stays.
  void CutPower(const std::string& syncing) {
    cut = true;
    for (auto& [path, log] : unsynced) {
      const int fd = ::open(path.c_str(), O_RDWR);
      if (fd < 0) continue;
      // Newest first matters when writes overlap: if "a" became "b" and then "c", undoing the last
      // gives "b" and undoing the first gives "a". In the other order "b" would remain.
      for (auto it = log.writes.rbegin(); it != log.writes.rend(); ++it)
        (void)!::pwrite(fd, it->before.data(), it->before.size(), it->offset);
      // The undo has put the old bytes back, but only cutting to the synced size removes what was
      // appended.
      sqlite3_int64 size = log.syncedSize;
      // Only the file being synced is torn. With a synced size of 8192 and a last write of 4096
      // bytes at 8192, 2048 bytes stay and the file ends at 10240. A torn write inside the file
      // leaves the size alone.
      if (tearLastWrite && path == syncing && !log.writes.empty()) {
        const Write& last = log.writes.back();
        const std::size_t half = last.after.size() / 2;
        (void)!::pwrite(fd, last.after.data(), half, last.offset);
        size = std::max<sqlite3_int64>(size, last.offset + static_cast<sqlite3_int64>(half));
      }
      (void)!::ftruncate(fd, size);
      ::close(fd);
    }
    unsynced.clear();
    // The copy is made once every file is rolled back and before SQLite learns of the failure, so
    // its clean-up cannot alter what the test reopens.
    if (!folder.empty()) fs::copy(folder, atCut, fs::copy_options::recursive);
  }
};

// Shared by all the callbacks and without a lock, so one armed run at a time, on one thread, is
// what it supports.
Disk disk;

// SQLite hands over a sqlite3_file pointer that is cast to this type, so `base` must stay the
// first member. The real VFS's own file object lies directly behind this one in the same block.
struct LossFile {
  sqlite3_file base;
  sqlite3_file* real;
  std::string path;
};

sqlite3_file* Real(sqlite3_file* file) {
  return reinterpret_cast<LossFile*>(file)->real;
}

// The string was built by placement new in Open() and SQLite owns the block, so the destructor is
// called by hand and nothing is freed here.
int Close(sqlite3_file* file) {
  auto* f = reinterpret_cast<LossFile*>(file);
  const int rc = f->real->pMethods ? f->real->pMethods->xClose(f->real) : SQLITE_OK;
  f->path.~basic_string();
  return rc;
}

// Reads see the files as they are now, including after a cut.
int Read(sqlite3_file* file, void* data, int amount, sqlite3_int64 offset) {
  return Real(file)->pMethods->xRead(Real(file), data, amount, offset);
}

// Must be called before the change reaches the real file: on the first change since a sync it
// notes the file's size, which would otherwise already be the new one.
Disk::Unsynced& LogOf(LossFile* f) {
  auto [it, added] = disk.unsynced.try_emplace(f->path);
  if (added) f->real->pMethods->xFileSize(f->real, &it->second.syncedSize);
  return it->second;
}

// Clamped to the file's end: 4096 bytes wanted at 2048 of a 4096-byte file give 2048 bytes, and an
// offset at or past the end gives none.
std::string BytesAt(sqlite3_file* real, sqlite3_int64 offset, sqlite3_int64 amount) {
  sqlite3_int64 size = 0;
  real->pMethods->xFileSize(real, &size);
  const sqlite3_int64 available = std::max<sqlite3_int64>(0, std::min(amount, size - offset));
  std::string bytes(static_cast<std::size_t>(available), '\0');
  if (available > 0) real->pMethods->xRead(real, bytes.data(), static_cast<int>(available), offset);
  return bytes;
}

// The old bytes are read and logged before the real write replaces them.
int Write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
  auto* f = reinterpret_cast<LossFile*>(file);
  if (disk.cut) return SQLITE_IOERR_WRITE;
  Disk::Unsynced& log = LogOf(f);
  log.writes.push_back({offset, BytesAt(f->real, offset, amount),
                        std::string(static_cast<const char*>(data), amount)});
  return f->real->pMethods->xWrite(f->real, data, amount, offset);
}

// INT32_MAX asks for everything behind the new end; BytesAt() clamps it to the tail that is about
// to go, so the undo can write it back.
int Truncate(sqlite3_file* file, sqlite3_int64 size) {
  auto* f = reinterpret_cast<LossFile*>(file);
  if (disk.cut) return SQLITE_IOERR_TRUNCATE;
  Disk::Unsynced& log = LogOf(f);
  log.writes.push_back({size, BytesAt(f->real, size, INT32_MAX), ""});
  return f->real->pMethods->xTruncate(f->real, size);
}

// The failing sync is counted too. A count of -1 matches neither test below, so such a run only
// counts its syncs, which is how the dry run learns how many there are.
int Sync(sqlite3_file* file, int flags) {
  auto* f = reinterpret_cast<LossFile*>(file);
  if (disk.cut) return SQLITE_IOERR_FSYNC;
  ++disk.syncs;
  if (disk.syncsBeforeCut == 0) {
    disk.CutPower(f->path);
    return SQLITE_IOERR_FSYNC;
  }
  if (disk.syncsBeforeCut > 0) --disk.syncsBeforeCut;
  // Once synced, the file's writes can no longer be undone, and its next write starts a new log
  // with a new synced size.
  disk.unsynced.erase(f->path);
  return f->real->pMethods->xSync(f->real, flags);
}

int FileSize(sqlite3_file* file, sqlite3_int64* size) {
  return Real(file)->pMethods->xFileSize(Real(file), size);
}
int Lock(sqlite3_file* file, int level) {
  return Real(file)->pMethods->xLock(Real(file), level);
}
int Unlock(sqlite3_file* file, int level) {
  return Real(file)->pMethods->xUnlock(Real(file), level);
}
int CheckReservedLock(sqlite3_file* file, int* out) {
  return Real(file)->pMethods->xCheckReservedLock(Real(file), out);
}
int FileControl(sqlite3_file* file, int op, void* arg) {
  return Real(file)->pMethods->xFileControl(Real(file), op, arg);
}
int SectorSize(sqlite3_file* file) {
  return Real(file)->pMethods->xSectorSize(Real(file));
}
int DeviceCharacteristics(sqlite3_file* file) {
  return Real(file)->pMethods->xDeviceCharacteristics(Real(file));
}
// The shared-memory calls that write-ahead logging needs go straight through; changes to that
// index are not logged as disk writes.
int ShmMap(sqlite3_file* file, int page, int size, int extend, void volatile** out) {
  return Real(file)->pMethods->xShmMap(Real(file), page, size, extend, out);
}
int ShmLock(sqlite3_file* file, int offset, int n, int flags) {
  return Real(file)->pMethods->xShmLock(Real(file), offset, n, flags);
}
void ShmBarrier(sqlite3_file* file) {
  Real(file)->pMethods->xShmBarrier(Real(file));
}
int ShmUnmap(sqlite3_file* file, int deleteFlag) {
  return Real(file)->pMethods->xShmUnmap(Real(file), deleteFlag);
}
// No memory-mapped reads: every read goes through xRead.
int Fetch(sqlite3_file*, sqlite3_int64, int, void** out) {
  *out = nullptr;
  return SQLITE_OK;
}
// Nothing to release, as Fetch() hands out no pointer.
int Unfetch(sqlite3_file*, sqlite3_int64, void*) {
  return SQLITE_OK;
}

// Filled by position, so the order must follow the struct in sqlite3.h. Version 3 is the one that
// includes the fetch pair at the end.
const sqlite3_io_methods kMethods = {
    3,
    Close,
    Read,
    Write,
    Truncate,
    Sync,
    FileSize,
    Lock,
    Unlock,
    CheckReservedLock,
    FileControl,
    SectorSize,
    DeviceCharacteristics,
    ShmMap,
    ShmLock,
    ShmBarrier,
    ShmUnmap,
    Fetch,
    Unfetch,
};

int Open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
  auto* f = reinterpret_cast<LossFile*>(file);
  // SQLite calls xClose only when pMethods is set. Clearing it first means that a failed open does
  // not lead to Close() destroying a string that was never built.
  f->base.pMethods = nullptr;
  if (disk.cut) return SQLITE_CANTOPEN;
  f->real = reinterpret_cast<sqlite3_file*>(f + 1);
  const int rc = disk.real->xOpen(disk.real, name, f->real, flags, outFlags);
  if (rc != SQLITE_OK) return rc;
  // SQLite passes a null name for temporary files; these share the empty path.
  new (&f->path) std::string(name ? name : "");
  f->base.pMethods = &kMethods;
  return SQLITE_OK;
}

int Delete(sqlite3_vfs*, const char* name, int syncDir) {
  if (disk.cut) return SQLITE_IOERR_DELETE;
  // Without this, a file created later under the same name, as a journal is, would inherit the
  // undo log of the deleted one.
  disk.unsynced.erase(name);
  return disk.real->xDelete(disk.real, name, syncDir);
}
int Access(sqlite3_vfs*, const char* name, int flags, int* out) {
  return disk.real->xAccess(disk.real, name, flags, out);
}
int FullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
  return disk.real->xFullPathname(disk.real, name, size, out);
}
int Randomness(sqlite3_vfs*, int size, char* out) {
  return disk.real->xRandomness(disk.real, size, out);
}
int Sleep(sqlite3_vfs*, int microseconds) {
  return disk.real->xSleep(disk.real, microseconds);
}
int CurrentTime(sqlite3_vfs*, double* out) {
  return disk.real->xCurrentTime(disk.real, out);
}
int LastError(sqlite3_vfs*, int size, char* out) {
  return disk.real->xGetLastError(disk.real, size, out);
}
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
  return disk.real->xCurrentTimeInt64(disk.real, out);
}

// The statics do the work once per process however many tests call this, and keep the struct alive
// as long as SQLite refers to it. Registering with 0 leaves the default VFS in charge of stores
// that name none.
void RegisterVfs() {
  static sqlite3_vfs vfs = [] {
    disk.real = sqlite3_vfs_find(nullptr);
    sqlite3_vfs v{};
    v.iVersion = 2;
    // SQLite allocates this many bytes per open file: our object plus the real one behind it.
    v.szOsFile = static_cast<int>(sizeof(LossFile)) + disk.real->szOsFile;
    v.mxPathname = disk.real->mxPathname;
    v.zName = kVfsName;
    v.xOpen = Open;
    v.xDelete = Delete;
    v.xAccess = Access;
    v.xFullPathname = FullPathname;
    v.xRandomness = Randomness;
    v.xSleep = Sleep;
    v.xCurrentTime = CurrentTime;
    v.xGetLastError = LastError;
    v.xCurrentTimeInt64 = CurrentTimeInt64;
    return v;
  }();
  static const bool registered = sqlite3_vfs_register(&vfs, 0) == SQLITE_OK;
  ASSERT_TRUE(registered);
}

using Values = std::map<std::string, std::int32_t>;

// Three successive states: the first two are in the save before the cut, the third is what the
// interrupted flush writes. Level differs in each, so a value read back tells which state it came
// from.
const Values kFirst = {{"Level", 1}, {"Gold", 10}};
const Values kCommitted = {{"Level", 2}, {"Gold", 10}};
const Values kStageEnd = {{"Level", 3}, {"Gold", 20}};

// Absent keys are left out instead of read as 0, so a lost key makes the map unequal to every
// expected state.
Values Read(const SqliteStore& store) {
  Values values;
  for (const auto& [key, value] : kStageEnd)
    if (store.HasKey(key)) values[key] = store.GetInt(key);
  return values;
}

std::string Show(const Values& values) {
  std::string text;
  for (const auto& [key, value] : values)
    text += key + "=" + std::to_string(value) + " ";
  return text;
}

SqliteStore::Options ThroughTheDisk() {
  SqliteStore::Options options;
  options.backups = 3;
  options.vfs = kVfsName;
  return options;
}

class PowerLossTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterVfs();
    fs::create_directories(base_);
    SqliteStore::Options options;
    options.backups = 3;
    // Made through the ordinary VFS, so none of it can be undone by a later cut. Two checkpoints
    // give two backups, and the store is closed before a test copies the folder.
    SqliteStore store(base_ / "save.db", options);
    for (const Values& stage : {kFirst, kCommitted}) {
      for (const auto& [key, value] : stage)
        store.SetInt(key, value);
      store.SaveCheckpoint();
    }
  }

  /// A fresh copy of the saved folder.
  fs::path Copy(const std::string& name) {
    const fs::path folder = temp_.path() / name;
    fs::copy(base_, folder, fs::copy_options::recursive);
    return folder;
  }

  /// The stage-end flush and its backup with the power cut at sync `cutAt` (-1: never),
  /// leaving the folder as the cut left it in `atCut`; true when the flush returned.
  static bool EndAStage(const fs::path& folder, int cutAt, bool tear, int* syncs = nullptr,
                        const fs::path& atCut = {}) {
    // Opening comes before arming, so sync 0 is the first one of the flush and not one made by the
    // opening.
    SqliteStore store(folder / "save.db", ThroughTheDisk());
    disk.Arm(cutAt, tear);
    disk.folder = atCut.empty() ? fs::path() : folder;
    disk.atCut = atCut;
    for (const auto& [key, value] : kStageEnd)
      store.SetInt(key, value);
    try {
      // An error is expected when the power goes; the pending count below tells how far the save
      // got.
      store.SaveCheckpoint();
    } catch (const StoreError&) {
    }
    if (syncs) *syncs = disk.syncs;
    // Nothing pending means the commit returned, even if the cut came later, during the backup.
    const bool flushed = store.pendingCount() == 0;
    return flushed;
  }

  TempDir temp_{"power-loss"};
  const fs::path base_ = temp_.path() / "base";
};

TEST_F(PowerLossTest, EverySyncOfAStageEndLeavesTheLastCommitOrABackupToRestore) {
  int syncs = 0;
  // The dry run finds how many syncs there are, so the loop covers each one without a fixed
  // number.
  ASSERT_TRUE(EndAStage(Copy("dry"), -1, false, &syncs));
  disk.Arm(-1, false);
  ASSERT_GE(syncs, 3) << "the flush and the backup each sync at least once";

  for (const bool tear : {false, true}) {
    for (int cutAt = 0; cutAt < syncs; ++cutAt) {
      SCOPED_TRACE(std::string(tear ? "torn" : "dropped") + " writes, power cut at sync " +
                   std::to_string(cutAt) + " of " + std::to_string(syncs));
      const std::string name = std::string(tear ? "torn" : "dropped") + std::to_string(cutAt);
      const fs::path folder = temp_.path() / (name + "-at-cut");
      const bool flushed = EndAStage(Copy(name), cutAt, tear, nullptr, folder);
      // Turns the power back on. Otherwise the next round could not open its store, which happens
      // before EndAStage() arms the disk.
      disk.Arm(-1, false);
      disk.folder.clear();
      // Only CutPower() creates this folder, so its absence means the chosen sync was not reached.
      ASSERT_TRUE(fs::is_directory(folder)) << "the power was never cut";

      SqliteStore::Options options;
      options.backups = 3;
      Values reopened;
      {
        // Opened without the power-loss VFS, as the game would after a restart. No recovery may be
        // needed: SQLite's own log has to be enough.
        SqliteStore store(folder / "save.db", options);
        EXPECT_FALSE(store.recovery().has_value()) << "the save itself survives a power cut";
        reopened = Read(store);
      }
      if (flushed) {
        EXPECT_EQ(reopened, kStageEnd) << "a flush that returned is kept";
      } else {
        // A failed flush may still have reached the disk whole, so either state is right, but not
        // a mixture such as Level=3 with Gold=10.
        EXPECT_TRUE(reopened == kCommitted || reopened == kStageEnd) << Show(reopened);
      }

      // The save lost now: a backup that passes the check restores a committed state.
      std::string damage(4096, '\xee');
      {
        std::FILE* out = std::fopen((folder / "save.db").c_str(), "wb");
        ASSERT_NE(out, nullptr);
        std::fwrite(damage.data(), 1, damage.size(), out);
        std::fclose(out);
      }
      // With the log gone too, the backups are the only place the values can come from.
      fs::remove(folder / "save.db-wal");
      SqliteStore restored(folder / "save.db", options);
      ASSERT_TRUE(restored.recovery().has_value());
      const Values fromBackup = Read(restored);
      EXPECT_TRUE(fromBackup == kCommitted || fromBackup == kStageEnd) << Show(fromBackup);
    }
  }
}

}  // namespace
}  // namespace paw
