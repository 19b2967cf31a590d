// A save that knows its generation and digest: a lost write-ahead log, a deleted save or a
// value changed outside the game is recovered from the newest good backup; only regular
// backup files of the save's own folder count, numbered without limit; a lock held by another
// program keeps the changes for the next commit; odd files beside the save are refused in
// one line; files the store makes take the save's mode.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "backends/sqlite/sqlite_store.h"
#include "tests/support/temp_dir.h"

namespace paw {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Runs one statement as another program would (the sqlite3 tool) and returns the first
// column of its first row as text.
std::string Tool(const fs::path& file, const std::string& sql) {
  // sqlite3_open creates a file that does not exist, which one test uses to build a save by hand.
  // Statements that give no row, such as an INSERT, leave the text at "(no row)".
  sqlite3* db = nullptr;
  std::string text = "(no row)";
  sqlite3_open(file.c_str(), &db);
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
    text = std::string("(error: ") + sqlite3_errmsg(db) + ")";
  } else if (const int rc = sqlite3_step(statement); rc == SQLITE_ROW) {
    // SQLite returns a null pointer for a NULL value, so it is checked before it becomes a string.
    const unsigned char* column = sqlite3_column_text(statement, 0);
    text = column ? reinterpret_cast<const char*>(column) : "(null)";
  } else if (rc != SQLITE_DONE) {
    text = std::string("(error: ") + sqlite3_errmsg(db) + ")";
  }
  // The statement has to be finalised before the close, which would otherwise refuse and leave the
  // connection and its locks open. After a failed prepare the statement is null, and finalising
  // null does nothing.
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return text;
}

SqliteStore::Options WithBackups(int generations) {
  SqliteStore::Options options;
  options.backups = generations;
  return options;
}

mode_t ModeOf(const fs::path& file) {
  // lstat looks at the entry itself and does not follow a link. The mask drops the file type and
  // keeps the nine permission bits, so the result compares with values such as 0600.
  struct stat info {};
  EXPECT_EQ(::lstat(file.c_str(), &info), 0) << file;
  return info.st_mode & 0777;
}

class SaveGenerationsTest : public ::testing::Test {
 protected:
  fs::path file() const { return dir_ / "save.db"; }
  // Level 13 committed and backed up, then Level 19 committed and backed up.
  void SaveThirteenThenNineteen() {
    // Level 13 becomes generation 1 in backup-1; Level 19 and Gold 400 share one commit,
    // generation 2 in backup-2. The store is closed on return, so the tests can damage the files
    // without an open connection in the way.
    SqliteStore store(file(), WithBackups(3));
    store.SetInt("Level", 13);
    store.SaveCheckpoint();
    store.SetInt("Level", 19);
    store.SetInt("Gold", 400);
    store.SaveCheckpoint();
  }

  TempDir temp_{"save-generations"};
  const fs::path dir_ = temp_.path();
};

TEST_F(SaveGenerationsTest, EachCommitCountsItsGenerationAndBackupsCarryIt) {
  SqliteStore store(file(), WithBackups(3));
  EXPECT_EQ(store.generation(), 0);
  store.SetInt("Level", 2);
  store.SaveCheckpoint();
  store.SetInt("Level", 3);
  store.Save();
  store.Save();  // nothing new: no commit
  // Three saves were asked for, but the last had nothing pending, so the count is 2. Backup-1
  // keeps generation 1, the one it was made at, and that is how a save can later be compared with
  // its backups.
  EXPECT_EQ(store.generation(), 2);
  EXPECT_EQ(Tool(file(), "SELECT generation FROM save_stamp"), "2");
  EXPECT_EQ(Tool(dir_ / "save.db.backup-1", "SELECT generation FROM save_stamp"), "1");
  store.SetInt("Level", 3);
  EXPECT_FALSE(store.HasPendingChanges()) << "writing the value a key holds changes nothing";
}

// What becomes of a save with newer backups beside it, the way a phone or a person loses it.
struct Loss {
  // Also the name of the test, so letters and digits without spaces.
  const char* name;
  // Damages the save at the given path. It runs while no store is open on the file.
  std::function<void(const fs::path& save)> lose;
  // A part of the reason the recovery must give, so each kind of loss is told apart and not merely
  // noticed.
  const char* reason;
};

// googletest finds this by its name and the argument's type and prints the case's name with a
// failure. Without it the struct would be shown as raw bytes.
void PrintTo(const Loss& loss, std::ostream* out) {
  *out << loss.name;
}

class SaveLosses : public SaveGenerationsTest, public ::testing::WithParamInterface<Loss> {};

TEST_P(SaveLosses, AreRecoveredFromTheNewestBackupNeverStartedAfresh) {
  SaveThirteenThenNineteen();
  // Each loss starts from the same two generations, so the same values, Level 19 and Gold 400 from
  // backup-2, are expected whatever was done to the save.
  GetParam().lose(file());
  SqliteStore store(file(), WithBackups(3));
  // An ASSERT, because the checks below read through the optional and must not run when it is
  // empty.
  ASSERT_TRUE(store.recovery().has_value()) << "Level " << store.GetInt("Level");
  EXPECT_EQ(store.GetInt("Level"), 19);
  EXPECT_EQ(store.GetInt("Gold"), 400);
  EXPECT_EQ(store.recovery()->backup.filename(), "save.db.backup-2");
  EXPECT_NE(store.recovery()->reason.find(GetParam().reason), std::string::npos)
      << store.recovery()->reason;
  store.SetInt("Level", 20);
  store.SaveCheckpoint();
  // Opened while the first store is still open, so it reads what is committed and not what that
  // store holds in memory.
  EXPECT_EQ(SqliteStore(file()).GetInt("Level"), 20) << "the recovered save takes new commits";
}

INSTANTIATE_TEST_SUITE_P(
    Losses, SaveLosses,
    ::testing::Values(Loss{"Deleted", [](const fs::path& save) { fs::remove(save); },
                           "missing but backups of it exist"},
                      Loss{"RolledBackToAnOlderGeneration",
                           [](const fs::path& save) {
                             // What a lost write-ahead log leaves: the file as it was a commit
                             // earlier.
                             const fs::path old = save.parent_path() / "old.db";
                             // The old copy is a sound save of generation 1 whose values agree
                             // with its own digest. It can be told as a loss only by comparing its
                             // generation with the 2 of backup-2.
                             fs::copy_file(save.string() + ".backup-1", old);
                             // Leaving write-ahead mode folds a log into the database and removes
                             // it, so old.db is complete in one file and a single rename moves all
                             // of it.
                             Tool(old, "PRAGMA journal_mode=DELETE");
                             fs::remove(save);
                             fs::rename(old, save);
                           },
                           "older than its backup save.db.backup-2 (generation 1, the backup's 2)"},
                      Loss{"ValueFlippedOutsideTheGame",
                           [](const fs::path& save) {
                             // 19 with its eighth bit flipped.
                             Tool(save, "UPDATE prefs SET value = 147 WHERE key = 'Level'");
                           },
                           "do not match the digest"},
                      Loss{"KeyAddedOutsideTheGame",
                           [](const fs::path& save) {
                             // No existing value changes here, so the digest has to cover which
                             // keys there are as well as what they hold.
                             Tool(save, "INSERT INTO prefs VALUES('Gem', 9999)");
                           },
                           "changed outside the game"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveGenerationsTest, ADeletedLogWithCommitsNewerThanTheFileIsRecovered) {
  {
    SqliteStore store(file(), WithBackups(3));
    store.SetInt("Level", 13);
    store.SaveCheckpoint();
  }  // closing folds the log into the file
  // Stays open to the end of the test. Closing it would fold Level 19 into the file, and there
  // would be no lost commit left to recover.
  SqliteStore store(file(), WithBackups(3));
  store.SetInt("Level", 19);
  store.SaveCheckpoint();
  // A kill now leaves Level 19 only in the log and the backup; the log is then lost.
  const fs::path copy = dir_ / "copy";
  fs::create_directories(copy);
  // Copies the file without its "-wal" neighbour, which is the loss itself: the copy holds Level
  // 13 at generation 1.
  fs::copy_file(file(), copy / "save.db");
  // The backups keep their names and lie beside the copy, since a save finds its backups in its
  // own folder. The newest has generation 2 and Level 19, so the copy is recognised as older.
  for (const fs::path& backup : SqliteStore::Backups(file()))
    fs::copy_file(backup, copy / backup.filename());
  SqliteStore reopened(copy / "save.db", WithBackups(3));
  EXPECT_TRUE(reopened.recovery().has_value());
  EXPECT_EQ(reopened.GetInt("Level"), 19);
}

TEST_F(SaveGenerationsTest, ASaveWithoutAStampIsTakenAsItIsAndGetsOneAtItsNextCommit) {
  // Builds a save by hand with the prefs table but no save_stamp. With no generation or digest to
  // compare, opening it must not count as a loss.
  Tool(file(), "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL)");
  Tool(file(), "INSERT INTO prefs VALUES('Level', 7)");
  SqliteStore store(file());
  EXPECT_FALSE(store.recovery().has_value());
  EXPECT_EQ(store.GetInt("Level"), 7);
  store.SetInt("Gold", 5);
  store.Save();
  // The generation starts at 1 with the first commit the store makes itself; the rows written by
  // hand were not counted.
  EXPECT_EQ(Tool(file(), "SELECT generation FROM save_stamp"), "1");
  EXPECT_EQ(SqliteStore(file()).GetInt("Level"), 7) << "the new digest covers the old keys";
}

TEST_F(SaveGenerationsTest, OnlyRegularBackupsOfThisFolderCountAndNumbersHaveNoLimit) {
  // Another folder's save, newer-numbered, offered through a link.
  const fs::path other = dir_ / "other";
  fs::create_directories(other);
  {
    // Holds Level 4, a value that differs from those of the real save, so a restore from the wrong
    // folder would show at once.
    SqliteStore foreign(other / "save.db");
    foreign.SetInt("Level", 4);
    foreign.Save();
  }
  SaveThirteenThenNineteen();
  // The real backup gets a number of 14 nines, too large for 32 bits. The link gets 15 nines and
  // the directory 16, so both would win as the newest if the number alone decided.
  fs::rename(dir_ / "save.db.backup-2", dir_ / "save.db.backup-99999999999999");
  fs::create_symlink(other / "save.db", dir_ / "save.db.backup-999999999999999");
  fs::create_directories(dir_ / "save.db.backup-9999999999999999");

  // The highest number comes first, compared as a number. The link and the directory are left out.
  EXPECT_EQ(
      SqliteStore::Backups(file()),
      (std::vector<fs::path>{dir_ / "save.db.backup-99999999999999", dir_ / "save.db.backup-1"}));
  fs::remove(file());
  SqliteStore store(file(), WithBackups(3));
  EXPECT_EQ(store.GetInt("Level"), 19);
  store.SetInt("Level", 20);
  store.SaveCheckpoint();
  ASSERT_TRUE(store.lastBackup().has_value());
  // The next number is one more than the highest regular backup: 99999999999999 + 1 =
  // 100000000000000. The larger numbers of the link and the directory do not count here either.
  EXPECT_EQ(store.lastBackup()->filename(), "save.db.backup-100000000000000");
  EXPECT_TRUE(fs::is_symlink(dir_ / "save.db.backup-999999999999999")) << "a link is left alone";
  // The other folder's save still has its Level 4, so nothing was written through the link.
  EXPECT_EQ(SqliteStore(other / "save.db").GetInt("Level"), 4);
}

TEST_F(SaveGenerationsTest, ALockHeldByAnotherProgramKeepsTheChangesForTheNextCommit) {
  std::vector<std::string> told;
  SqliteStore::Options options;
  options.saveDeferred = [&told](const std::string& message) { told.push_back(message); };
  SqliteStore store(file(), options);
  store.SetInt("Gold", 10);
  // Commits Gold 10 before the lock is taken, so the file exists and there is an older value for
  // the kept change to replace.
  store.Save();
  // With no waiting time, the locked Save below gives up at once instead of holding up the test.
  store.SetBusyTimeout(0ms);

  sqlite3* shell = nullptr;
  ASSERT_EQ(sqlite3_open(file().c_str(), &shell), SQLITE_OK);
  // Takes the write lock immediately, without writing anything; a plain BEGIN would wait for the
  // first write and leave the store free to commit.
  ASSERT_EQ(sqlite3_exec(shell, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  store.SetInt("Gold", 310);
  // Save reports the lock through saveDeferred and returns normally, with the change still
  // pending. SaveFinal below throws in the same situation, as no later commit would pick the
  // change up.
  EXPECT_NO_THROW(store.Save()) << "a reward earned while locked is not a lost stage";
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find("another program holds the save's lock; 1 change kept"), std::string::npos)
      << told[0];
  EXPECT_EQ(store.pendingCount(), 1u);
  EXPECT_THROW(SqliteStore{file()}, StoreError) << "a locked save is refused before play";
  try {
    store.SaveFinal(0ms);
    ADD_FAILURE() << "the last flush cannot wait for ever";
  } catch (const StoreError& error) {
    EXPECT_NE(std::string(error.what()).find("cannot save 1 pending change"), std::string::npos)
        << error.what();
  }

  sqlite3_exec(shell, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(shell);
  // The change has outlived both the deferred save and the failed final one, so with the lock gone
  // an ordinary Save writes Gold 310 without it being set again.
  store.Save();
  EXPECT_EQ(store.pendingCount(), 0u);
  EXPECT_EQ(SqliteStore(file()).GetInt("Gold"), 310);
}

TEST_F(SaveGenerationsTest, AReadOnlyLogIsRefusedBeforePlay) {
  // Permission bits do not stop root, so the refusal this test expects would not happen.
  if (::geteuid() == 0) GTEST_SKIP() << "root writes read-only files";
  {
    SqliteStore store(file());
    store.SetInt("Gold", 10);
    store.Save();
    // The log exists only because the store is still open: closing it would fold the log into the
    // file. That is why the second store is tried inside this scope.
    fs::permissions(file().string() + "-wal", fs::perms::owner_read);
    EXPECT_THROW(SqliteStore{file()}, StoreError);
  }
}

TEST_F(SaveGenerationsTest, AReadOnlyFolderIsSaidToBeReadOnly) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  {
    SqliteStore store(file());
    store.SetInt("Gold", 10);
    store.Save();
  }
  // Read and execute still let the folder be listed and its files opened, but no new file can be
  // made in it, and a write-ahead log needs one.
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
  try {
    SqliteStore store(file());
    ADD_FAILURE() << "opened a save in a read-only folder";
  } catch (const StoreError& error) {
    EXPECT_NE(std::string(error.what()).find("is read-only"), std::string::npos) << error.what();
  }
  // Gives the folder its write permission back, so its files can be removed again. It is reached
  // after a failed check too, because ADD_FAILURE and EXPECT do not leave the test.
  fs::permissions(dir_, fs::perms::owner_all);
}

// Files beside the save that are not regular files: refused in one line, never thrown out of
// the store as a filesystem error.
class OddSideFiles : public SaveGenerationsTest,
                     public ::testing::WithParamInterface<const char*> {};

TEST_P(OddSideFiles, AreRefusedInOneLine) {
  {
    SqliteStore store(file(), WithBackups(3));
    store.SetInt("Level", 3);
    store.SaveCheckpoint();
  }
  const fs::path odd = dir_ / GetParam();
  // Some of these files do not exist once the store is closed; removing a missing file is no
  // error.
  fs::remove(odd);
  // The target is a bare file name, so it resolves within the link's own folder and leads back to
  // the link. Following it fails with a filesystem error, which the handler below does not catch,
  // so a store that lets one escape fails the test.
  fs::create_symlink(odd.filename(), odd);  // a link to itself
  try {
    // Two outcomes are accepted: the store opens with Level 3 intact, or it refuses with a
    // StoreError that names the cause in one line.
    SqliteStore store(file(), WithBackups(3));
    EXPECT_EQ(store.GetInt("Level"), 3) << "an odd file beside a backup only skips the backup";
  } catch (const StoreError& error) {
    const std::string what = error.what();
    EXPECT_NE(what.find("not a regular file"), std::string::npos) << what;
    EXPECT_EQ(what.find('\n'), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(Links, OddSideFiles,
                         ::testing::Values("save.db-wal", "save.db-journal", "save.db-shm",
                                           "save.db.backup-1-journal", "save.db"),
                         [](const auto& info) {
                           // Test names may hold letters, digits and underscores, so "save.db-wal"
                           // becomes "save_db_wal".
                           std::string name = info.param;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

TEST_F(SaveGenerationsTest, FilesTheStoreMakesTakeTheSavesMode) {
  {
    SqliteStore store(file(), WithBackups(3));
    store.SetInt("Level", 2);
    store.Save();
  }
  // The save is narrowed to its owner after it was made, so the log and the backup made next must
  // take their mode from the file and not from the process's default.
  fs::permissions(file(), fs::perms::owner_read | fs::perms::owner_write);
  {
    SqliteStore store(file(), WithBackups(3));
    store.SetInt("Level", 3);
    store.SaveCheckpoint();
    // Checked while the store is open, since the log is gone once it closes.
    EXPECT_EQ(ModeOf(file().string() + "-wal"), 0600u);
    EXPECT_EQ(ModeOf(dir_ / "save.db.backup-1"), 0600u);
  }
  // With the save deleted, its mode can come only from the backup it is restored from, which was
  // made as 0600 above.
  fs::remove(file());
  SqliteStore restored(file(), WithBackups(3));
  EXPECT_EQ(ModeOf(file()), 0600u) << "a restored save is no more open than its backup";
}

}  // namespace
}  // namespace paw
