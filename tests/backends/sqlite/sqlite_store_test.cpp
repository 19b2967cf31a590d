// The save store on disk: progress survives a restart and a kill, a save is one transaction,
// a failed save loses nothing, and a file that is not a usable save is refused and left
// exactly as it was.
#include "backends/sqlite/sqlite_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/memory_store.h"

namespace paw {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Sets just the number of backups; the other options stay at their defaults.
SqliteStore::Options WithBackups(int generations) {
  SqliteStore::Options options;
  options.backups = generations;
  return options;
}

// The two ends of the stored range. The refused values further down sit one step outside:
// 2147483648 is kMax + 1 and -2147483649 is kMin - 1.
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// A file that cannot be opened reads as an empty string, just like an empty file, so whether a
// file exists has to be checked some other way.
std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
  // The temporary stream is destroyed at the end of the statement, so the bytes are flushed and
  // the file closed before the caller goes on to open it with SQLite.
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Appends to the whole name instead of replacing the extension, because SQLite names its
// companions that way: "save.db" with "-wal" gives "save.db-wal".
fs::path SideFile(const fs::path& file, const char* suffix) {
  return file.string() + suffix;
}

using Snapshot = std::map<std::string, std::string>;

// Every file under `folder` with its bytes. The shared-memory index is left out: SQLite
// rebuilds it whenever it likes, and it never holds saved data.
Snapshot TakeSnapshot(const fs::path& folder) {
  Snapshot files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    // Names are kept relative to the folder, so they can be compared with plain texts such as
    // "save.db" and with a second snapshot.
    const std::string name = fs::relative(entry.path(), folder).string();
    if (entry.is_directory()) {
      // The trailing slash keeps a folder apart from an empty file of the same name; both would
      // otherwise be recorded as the same name with no bytes.
      files[name + "/"] = "";
    } else if (!name.ends_with("-shm")) {
      files[name] = ReadBytes(entry.path());
    }
  }
  return files;
}

// The names of the files that appeared, vanished or changed; empty when none did.
std::string Changes(const Snapshot& before, const Snapshot& after) {
  std::string changes;
  // The first pass finds what vanished or changed, the second what is new. With {a:1, b:2} before
  // and {b:3, c:4} after, the result is "a vanished; b changed; c appeared; ".
  for (const auto& [name, bytes] : before) {
    const auto now = after.find(name);
    if (now == after.end())
      changes += name + " vanished; ";
    else if (now->second != bytes)
      changes += name + " changed; ";
  }
  for (const auto& [name, bytes] : after) {
    if (!before.contains(name)) changes += name + " appeared; ";
  }
  return changes;
}

// A connection of its own, as another program (the sqlite3 tool, a second process) opens the
// file.
class Connection {
 public:
  // Opening creates the database when there is none, which the makers of bad files rely on. A
  // failed open is recorded as a test failure but does not stop the test.
  explicit Connection(const fs::path& file) {
    EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK) << sqlite3_errmsg(db_);
  }
  // When the last connection to a write-ahead-log database closes, SQLite copies the log into the
  // main file and deletes it, unless KeepLogOnClose was called. Closing also rolls back a
  // transaction left open and releases its locks.
  ~Connection() { sqlite3_close(db_); }
  // The object owns its handle; a copy would close the same handle twice.
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Runs every statement in `sql` in turn and stops at the first error, so one call may hold
  // several statements separated by semicolons. An error marks the test as failed without leaving
  // the calling function.
  void Exec(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
      ADD_FAILURE() << sql << ": " << (error ? error : "?");
    }
    // SQLite allocates the message, so SQLite must free it. Freeing null does nothing, so the
    // success path needs no check.
    sqlite3_free(error);
  }
  /// The first column of the first row of `sql`, as text.
  std::string Text(const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    // The placeholder is also returned when the statement fails to compile or to run, so a
    // comparison with a real value fails visibly instead of matching an empty text.
    std::string text = "(no row)";
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
      const unsigned char* column = sqlite3_column_text(statement, 0);
      // The text is copied here because the column pointer dies with the statement, which is
      // finalized before the return.
      text = column ? reinterpret_cast<const char*>(column) : "(null)";
    }
    sqlite3_finalize(statement);
    return text;
  }
  /// Closing will leave the write-ahead log as it is, the way a crash would.
  void KeepLogOnClose() { sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr); }

 private:
  sqlite3* db_ = nullptr;
};

// Gives each test an empty folder of its own, so whatever the store puts beside the save can be
// compared and removed as a whole.
class SqliteStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "." + test->name();
    // Parameterized suites and tests carry a '/' in their names, which would turn the folder name
    // into nested folders.
    std::replace(name.begin(), name.end(), '/', '_');
    // The process id and the test name keep test processes that run at the same time out of each
    // other's folders.
    dir_ = fs::temp_directory_path() / ("paw_store_" + std::to_string(getpid()) + "_" + name);
    // A run that died before TearDown may have left a folder with the same name. Removing a path
    // that does not exist is not an error.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // SetUp makes the folder but not this file, so a test that opens the store straight away starts
  // from a missing save.
  fs::path file() const { return dir_ / "save.db"; }

  fs::path dir_;
};

TEST_F(SqliteStoreTest, ValuesSurviveARestart) {
  // The quotes, the bracket and the semicolon would end the SQL text early if the key were pasted
  // into a statement, and the prefs table would be dropped.
  const std::string awkwardKey = "it's a \"key\"'); DROP TABLE prefs; --";
  {
    SqliteStore store(file());
    EXPECT_FALSE(store.HasKey("Level"));
    EXPECT_EQ(store.GetInt("Level"), 0);
    store.SetInt("Level", 3);
    store.SetInt("Level", 4);
    EXPECT_EQ(store.GetInt("Level"), 4) << "a write is visible at once";
    store.SetInt("Gold", -250);
    store.SetInt("Low", kMin);
    store.SetInt("High", kMax);
    store.SetInt(awkwardKey, 9);
    store.SetInt("", 1);
    // Pending changes are counted by key, not by write: Level was set twice but counts once,
    // beside Gold, Low, High, the awkward key and the empty key.
    EXPECT_EQ(store.pendingCount(), 6u);
    store.Save();
    EXPECT_EQ(store.pendingCount(), 0u);
    // Written after the save, so the reopened store must still read 4.
    store.SetInt("Level", 5);
    store.SetInt("Unsaved", 1);  // never saved: closing the store does not flush
  }
  SqliteStore reopened(file());
  EXPECT_EQ(reopened.GetInt("Level"), 4);
  EXPECT_EQ(reopened.GetInt("Gold"), -250);
  EXPECT_EQ(reopened.GetInt("Low"), kMin);
  EXPECT_EQ(reopened.GetInt("High"), kMax);
  EXPECT_EQ(reopened.GetInt(awkwardKey), 9);
  EXPECT_TRUE(reopened.HasKey(""));
  EXPECT_FALSE(reopened.HasKey("Unsaved"));
  EXPECT_FALSE(reopened.HasKey("level")) << "keys are exact texts";
  EXPECT_EQ(reopened.GetInt("Missing"), 0);
  EXPECT_EQ(reopened.pendingCount(), 0u);

  // Looks at the file without going through the store, so a fault shared by the store's writing
  // and reading cannot hide.
  Connection tool(file());
  EXPECT_EQ(tool.Text("PRAGMA journal_mode"), "wal");
  EXPECT_EQ(tool.Text("SELECT value FROM prefs WHERE key = 'Gold'"), "-250");
}

// Reads asked again and again, as a frame asks them, through one buffer whose text changes
// and through constants: each reads its own key's value as it stands.
TEST_F(SqliteStoreTest, RepeatedReadsSeeTheirOwnKeyAsItStands) {
  SqliteStore store(file());
  const char* const keys[] = {"Gold", "Level", "Best", "Gems", "Days", "Wins"};
  for (int i = 0; i < 6; ++i)
    store.SetInt(keys[i], i + 1);
  // Eight bytes hold the longest key used here, "Nobody", with its terminator. The address stays
  // the same while the text changes, so a lookup that remembered keys by address would return
  // another key's value.
  char buffer[8] = {};
  const auto through = [&](const char* key) {
    std::snprintf(buffer, sizeof buffer, "%s", key);
    return store.GetInt(std::string_view(buffer));
  };
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 6; ++i) {
      // Every round raises the values by 10. "Best" (i = 2) starts at 3, is rewritten as 13 at the
      // end of round 0, and is expected as 2 + 1 + 1 * 10 = 13 in round 1.
      EXPECT_EQ(store.GetInt(keys[i]), i + 1 + round * 10) << keys[i];
      EXPECT_EQ(through(keys[i]), i + 1 + round * 10) << keys[i] << " through one buffer";
      EXPECT_EQ(through("Nobody"), 0) << "a missing key in the same buffer";
    }
    for (int i = 0; i < 6; ++i)
      store.SetInt(keys[i], i + 1 + (round + 1) * 10);
  }
  // Reads the key while it is missing on purpose: if the store remembers the miss, the write below
  // has to replace it.
  EXPECT_EQ(store.GetInt("Late"), 0);
  store.SetInt("Late", 7);
  EXPECT_EQ(store.GetInt("Late"), 7) << "a key read while missing, then written";
}

TEST_F(SqliteStoreTest, AKillKeepsTheSavedValueAndLosesTheUnsavedOne) {
  // The store is opened in the child and not before the fork, because a SQLite connection must not
  // be carried across a fork.
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    // Only store work here, then die without any clean-up, as a killed game would.
    try {
      SqliteStore store(file());
      store.SetInt("Gold", 120);
      store.Save();
      store.SetInt("Gold", 999);
      store.SetInt("Gem", 7);
      // SIGKILL cannot be caught and runs no destructors. The store is still open here, so nothing
      // closes the database or folds its log into the main file.
      raise(SIGKILL);
    } catch (...) {
    }
    // Reached when the store threw. The child must not return into the test runner, or two
    // processes would go on with the remaining tests; a normal exit also tells the parent that the
    // kill never happened.
    _exit(1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
      << "the child failed before it was killed";
  ASSERT_TRUE(fs::exists(SideFile(file(), "-wal"))) << "the kill should leave the log behind";

  SqliteStore reopened(file());
  EXPECT_EQ(reopened.GetInt("Gold"), 120);
  EXPECT_FALSE(reopened.HasKey("Gem"));
  EXPECT_EQ(Connection(file()).Text("PRAGMA quick_check"), "ok");
}

TEST_F(SqliteStoreTest, SaveCommitsEveryPendingChangeInOneTransaction) {
  // Saved key by key, 1000 commits of at least 512 bytes would add 512000 bytes to the log, well
  // over the limit of 204800 bytes checked below.
  constexpr int kKeys = 1000;
  SqliteStore store(file());
  for (int i = 0; i < kKeys; ++i)
    store.SetInt("Item" + std::to_string(i), i * 7 - 3000);
  store.Save();

  // Every commit appends at least one page (512 bytes or more) to the log, so saving key by key
  // would leave a log far bigger than the few pages that one transaction of these keys needs.
  EXPECT_LT(fs::file_size(SideFile(file(), "-wal")), 200u * 1024u);
  // Opened while the first store is still open, so the values must come from what was committed
  // and not from the first store's memory.
  SqliteStore reopened(file());
  int wrong = 0;
  for (int i = 0; i < kKeys; ++i) {
    // Adds 1 for each wrong value, so a broken save gives one failure with a count instead of up
    // to a thousand messages.
    wrong += reopened.GetInt("Item" + std::to_string(i)) != i * 7 - 3000;
  }
  EXPECT_EQ(wrong, 0);
}

TEST_F(SqliteStoreTest, SaveWithNothingPendingLeavesTheFilesAlone) {
  SqliteStore store(file());
  store.SetInt("Level", 1);
  store.Save();
  const Snapshot saved = TakeSnapshot(dir_);
  store.Save();
  EXPECT_EQ(Changes(saved, TakeSnapshot(dir_)), "");
  store.SetInt("Level", 2);
  store.Save();
  // Shows that the comparison can see a save at all; without it, the empty result above could come
  // from a snapshot that misses the store's writes.
  EXPECT_NE(Changes(saved, TakeSnapshot(dir_)), "") << "a real save shows in the files";
}

TEST_F(SqliteStoreTest, AFailedSaveKeepsThePendingChanges) {
  SqliteStore store(file());
  store.SetInt("Gold", 10);
  store.Save();
  // With no waiting time, a save that meets the lock gives up at once instead of holding up the
  // test.
  store.SetBusyTimeout(0ms);

  auto other = std::make_unique<Connection>(file());
  // Takes the write lock and keeps it until the rollback below. In write-ahead-log mode readers
  // are not shut out, but no other connection can commit.
  other->Exec("BEGIN EXCLUSIVE");
  EXPECT_NO_THROW(store.Save()) << "nothing pending: no transaction, so no lock needed";
  store.SetInt("Gold", 20);
  store.SetInt("Gem", 5);
  // Save reports a held lock by keeping its changes pending, without throwing; SaveFinal below,
  // the last chance to write, throws instead.
  store.Save();
  EXPECT_EQ(store.pendingCount(), 2u) << "Save succeeded while another connection held the lock";
  try {
    store.SaveFinal(0ms);
    ADD_FAILURE() << "the last flush succeeded while another connection held the lock";
  } catch (const StoreError& error) {
    const std::string what = error.what();
    EXPECT_NE(what.find(file().string()), std::string::npos) << what;
    EXPECT_NE(what.find("cannot save 2 pending changes"), std::string::npos) << what;
  }
  // The throwing flush must not drop the changes either, since the retry after the rollback has to
  // write both.
  EXPECT_EQ(store.pendingCount(), 2u);
  EXPECT_EQ(store.GetInt("Gold"), 20);

  other->Exec("ROLLBACK");
  // Ends the other connection before the retry, so nothing is left that could hold the lock.
  other.reset();
  store.Save();
  EXPECT_EQ(store.pendingCount(), 0u);
  SqliteStore reopened(file());
  EXPECT_EQ(reopened.GetInt("Gold"), 20);
  EXPECT_EQ(reopened.GetInt("Gem"), 5);
}

TEST_F(SqliteStoreTest, TheMemoryStoreBehavesLikeTheFileStore) {
  // A template lambda, so the same steps run on both store types without a common base class.
  // Results are widened to 64 bits so that flags, values and counts fit in one list.
  const auto play = []<class S>(S& store) {
    std::vector<std::int64_t> seen;
    seen.push_back(store.HasKey("Gold"));
    seen.push_back(store.GetInt("Gold"));
    store.SetInt("Gold", 5);
    store.SetInt("Gold", -6);
    store.SetInt("Gem", kMin);
    seen.push_back(store.HasKey("Gold"));
    seen.push_back(store.GetInt("Gold"));
    seen.push_back(store.GetInt("Gem"));
    seen.push_back(static_cast<std::int64_t>(store.pendingCount()));
    store.Save();
    seen.push_back(static_cast<std::int64_t>(store.pendingCount()));
    return seen;
  };
  MemoryStore memory;
  SqliteStore disk(file());
  // In order: Gold missing, its default 0, Gold present, its last value -6, Gem at the lowest
  // value, two keys pending although Gold was written twice, and none pending after the save.
  const std::vector<std::int64_t> expected = {0, 0, 1, -6, kMin, 2, 0};
  EXPECT_EQ(play(disk), expected);
  EXPECT_EQ(play(memory), expected);
  EXPECT_EQ(memory.saveCount(), 1);

  // Values given at construction count as already saved, so they can be read but are not pending.
  const MemoryStore earlier{{"Level", 3}};
  EXPECT_EQ(earlier.GetInt("Level"), 3);
  EXPECT_EQ(earlier.pendingCount(), 0u);
}

// A file the store must refuse: how to make it, where the store is pointed, and a phrase the
// error must hold.
struct BadFile {
  // Becomes the end of the test's name, so it may hold only letters, digits and underscores and
  // must be unique in the table.
  const char* name;
  std::function<void(const fs::path& dir)> make;
  // Relative to the test's folder. It differs from "save.db" where the fault lies in the path and
  // not in the file.
  const char* storePath;
  // Searched for anywhere in the message, so it can be a part of the text that does not depend on
  // the folder's name.
  const char* phrase;
};

// GoogleTest finds this by argument type and uses it to print the parameter; without it, a failure
// would show the struct as raw bytes.
void PrintTo(const BadFile& bad, std::ostream* out) {
  *out << bad.name;
}

// The store makes a genuine save first, then an outside connection adds what the store itself
// would not write. With `keepLog`, that addition stays in the write-ahead log instead of reaching
// the main file.
void MakeSaveWith(const fs::path& dir, const std::string& sql, bool keepLog = false) {
  {
    SqliteStore store(dir / "save.db");
    store.SetInt("Level", 2);
    store.Save();
  }
  Connection tool(dir / "save.db");
  // Has to be set before `tool` goes out of scope, since the log is folded in when the connection
  // closes.
  if (keepLog) tool.KeepLogOnClose();
  tool.Exec(sql);
}

// A rollback-journal database holding a prefs table that spans many pages.
void MakeBigDatabase(const fs::path& file) {
  Connection tool(file);
  tool.Exec("CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL)");
  // One transaction around the 300 inserts avoids a commit to disk for each row.
  tool.Exec("BEGIN");
  for (int i = 0; i < 300; ++i) {
    // The 100 characters of padding make the rows take more than 30000 bytes, so the table needs
    // many pages and the damage can hit one in the middle.
    tool.Exec("INSERT INTO prefs VALUES('Item" + std::to_string(i) + std::string(100, 'x') + "', " +
              std::to_string(i) + ")");
  }
  tool.Exec("COMMIT");
}

void MakeTable(const fs::path& dir, const std::string& sql) {
  // The temporary connection closes at the end of the statement, so the finished file has no open
  // handle when the store is tried.
  Connection(dir / "save.db").Exec(sql);
}

// A checkpointed save whose one key "PlayerLevel" has a byte changed in the table's row, so
// the table and its key index disagree while every page is still well formed.
void MakeSaveWithAFlippedKeyByte(const fs::path& dir) {
  {
    SqliteStore store(dir / "save.db");
    store.SetInt("PlayerLevel", 7);
    store.SetInt("Gold", 40);
    store.Save();
  }
  // Leaving write-ahead-log mode moves the logged pages into the main file and removes the log, so
  // the row's bytes can be found and changed there.
  Connection(dir / "save.db").Exec("PRAGMA journal_mode=DELETE");
  std::string bytes = ReadBytes(dir / "save.db");
  ASSERT_FALSE(fs::exists(SideFile(dir / "save.db", "-wal")));
  // The table's root is page 2 and its index page 3 (pages of 4096 bytes).
  const std::size_t at = bytes.find("PlayerLevel", 4096);
  // The search began at byte 4096, the start of page 2, and must hit before byte 8192, where page
  // 3 starts. A failed search gives the largest size value and fails here too.
  ASSERT_LT(at, 2u * 4096u) << "the key is not on the table's page";
  // One letter replaces another, so the row keeps its length: the table now says "QlayerLevel"
  // while the index still says "PlayerLevel".
  bytes[at] = 'Q';
  WriteBytes(dir / "save.db", bytes);
  // The quick check does not compare indexes with their tables, so passing it shows that only a
  // fuller check can find this damage.
  ASSERT_EQ(Connection(dir / "save.db").Text("PRAGMA quick_check"), "ok")
      << "the damage should be one the quick check cannot see";
}

// A rollback-journal save holding a value the game cannot have written, with a hot journal
// beside it: the writer was killed in the middle of a transaction that had already written
// pages into the file. Rolling the journal back gives the bad value again.
void MakeBadSaveWithAHotJournal(const fs::path& dir) {
  MakeBigDatabase(dir / "save.db");
  // One above the highest 32-bit value. SQLite integers have 64 bits, so the insert itself
  // succeeds.
  Connection(dir / "save.db").Exec("INSERT INTO prefs VALUES('Gold', 2147483648)");
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    sqlite3* db = nullptr;
    sqlite3_open((dir / "save.db").c_str(), &db);
    // A one-page cache makes the update spill pages into the file before its commit.
    sqlite3_exec(db, "PRAGMA cache_size=1; BEGIN; UPDATE prefs SET value = value + 1;", nullptr,
                 nullptr, nullptr);
    // Dying with the transaction open leaves the journal on disk; a normal close would roll back
    // and remove it.
    raise(SIGKILL);
    _exit(1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  // The child's SQLite calls are not checked, so this is the proof that the update really started
  // and left a journal behind.
  ASSERT_GT(fs::file_size(SideFile(dir / "save.db", "-journal")), 0u);
}

// A save emptied to zero bytes while its write-ahead log still holds its commits.
void MakeEmptySaveWithACommittedLog(const fs::path& dir) {
  MakeSaveWith(dir, "INSERT INTO prefs VALUES('Gold', 300)", /*keepLog=*/true);
  fs::resize_file(dir / "save.db", 0);
  ASSERT_GT(fs::file_size(SideFile(dir / "save.db", "-wal")), 0u);
}

// Each entry becomes one test. The table-shape entries mostly differ from the accepted shape, a
// text primary key with a non-null integer value, in a single point, so each shows one rule on its
// own.
const BadFile kBadFiles[] = {
    {"RandomText",
     [](const fs::path& dir) {
       std::string text;
       for (int i = 0; i < 200; ++i)
         text += "Level=3 Gold=120 this is not a save\n";
       WriteBytes(dir / "save.db", text);
     },
     "save.db", "not a SQLite database"},
    {"OverwrittenPage",
     [](const fs::path& dir) {
       MakeBigDatabase(dir / "save.db");
       std::string bytes = ReadBytes(dir / "save.db");
       // Makes sure that the third page, overwritten next, lies inside the file.
       ASSERT_GT(bytes.size(), 4u * 4096u);
       // Overwrites bytes 8192 to 8491, the start of the third page where its page header lies.
       // The file keeps its length, so the size gives nothing away.
       bytes.replace(2 * 4096, 300, std::string(300, '\xA5'));
       WriteBytes(dir / "save.db", bytes);
     },
     "save.db", "damaged database"},
    {"TruncatedFile",
     [](const fs::path& dir) {
       MakeBigDatabase(dir / "save.db");
       // The first page survives, so the file still looks like a database, but its header names
       // more pages than the file holds.
       fs::resize_file(dir / "save.db", fs::file_size(dir / "save.db") / 2);
     },
     "save.db", "damaged database"},
    {"ValueWithoutNotNull",
     [](const fs::path& dir) {
       MakeTable(dir, "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER)");
     },
     "save.db", "wrong table shape"},
    {"KeyNotPrimary",
     [](const fs::path& dir) {
       MakeTable(dir, "CREATE TABLE prefs(key TEXT, value INTEGER NOT NULL)");
     },
     "save.db", "wrong table shape"},
    {"IntegerKey",
     [](const fs::path& dir) {
       MakeTable(dir, "CREATE TABLE prefs(key INTEGER PRIMARY KEY, value INTEGER NOT NULL)");
     },
     "save.db", "wrong table shape"},
    {"TextValueColumn",
     [](const fs::path& dir) {
       MakeTable(dir, "CREATE TABLE prefs(key TEXT PRIMARY KEY, value TEXT NOT NULL)");
     },
     "save.db", "wrong table shape"},
    {"ExtraColumn",
     [](const fs::path& dir) {
       MakeTable(dir,
                 "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL, note TEXT)");
     },
     "save.db", "wrong table shape"},
    {"PrefsIsAView",
     [](const fs::path& dir) {
       // The view offers the right column names, so a plain SELECT on prefs would work; the store
       // has to look at what kind of object it is.
       MakeTable(dir,
                 "CREATE TABLE saves(k TEXT, v INTEGER); "
                 "CREATE VIEW prefs AS SELECT k AS key, v AS value FROM saves");
     },
     "save.db", "wrong table shape: prefs is a view"},
    {"OtherTablesOnly",
     [](const fs::path& dir) { MakeTable(dir, "CREATE TABLE scores(name TEXT, points INTEGER)"); },
     "save.db", "wrong table shape: no prefs table, only scores"},
    {"ValueAboveTheRange",
     [](const fs::path& dir) { MakeSaveWith(dir, "INSERT INTO prefs VALUES('Gold', 2147483648)"); },
     "save.db", "value of key \"Gold\" is 2147483648, outside the signed 32-bit range"},
    {"ValueBelowTheRange",
     [](const fs::path& dir) {
       MakeSaveWith(dir, "INSERT INTO prefs VALUES('Gold', -2147483649)");
     },
     "save.db", "value of key \"Gold\" is -2147483649, outside the signed 32-bit range"},
    {"TextValue",
     [](const fs::path& dir) { MakeSaveWith(dir, "INSERT INTO prefs VALUES('Gold', 'lots')"); },
     "save.db", "value of key \"Gold\" is not an integer (it is text)"},
    {"RealValue",
     [](const fs::path& dir) { MakeSaveWith(dir, "INSERT INTO prefs VALUES('Gem', 1.5)"); },
     "save.db", "value of key \"Gem\" is not an integer (it is real)"},
    {"NullKey", [](const fs::path& dir) { MakeSaveWith(dir, "INSERT INTO prefs VALUES(NULL, 1)"); },
     "save.db", "a key is not text (it is null)"},
    {"BadValueStillInTheLog",
     [](const fs::path& dir) {
       // The bad row is committed but lives in the log alone, so a store that looked just at the
       // main file would miss it.
       MakeSaveWith(dir, "INSERT INTO prefs VALUES('Gold', 2147483648)", /*keepLog=*/true);
       ASSERT_GT(fs::file_size(SideFile(dir / "save.db", "-wal")), 0u);
     },
     "save.db", "value of key \"Gold\" is 2147483648"},
    {"FolderInPlaceOfTheFile", [](const fs::path& dir) { fs::create_directory(dir / "save.db"); },
     "save.db", "cannot open (the path is a folder)"},
    {"PathUnderARegularFile", [](const fs::path& dir) { WriteBytes(dir / "data", "not a folder"); },
     "data/save.db", "data is not a folder"},
    {"MissingFolder", [](const fs::path&) {}, "gone/save.db", "does not exist"},
    {"FlippedByteInAKey", MakeSaveWithAFlippedKeyByte, "save.db", "damaged database"},
    {"BadValueWithAHotJournal", MakeBadSaveWithAHotJournal, "save.db",
     "value of key \"Gold\" is 2147483648"},
    {"EmptyFileWithACommittedLog", MakeEmptySaveWithACommittedLog, "save.db",
     "damaged database (the file is empty but its write-ahead log"},
};

class SqliteStoreRefuses : public SqliteStoreTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(SqliteStoreRefuses, TheFileAndLeavesItUntouched) {
  const BadFile& bad = GetParam();
  bad.make(dir_);
  // A failed ASSERT inside `make` leaves only that function. Without this check, the test would go
  // on with a file that was not prepared as intended.
  if (HasFatalFailure()) return;
  // Taken after the bad file is made and before the store sees it, so every difference found later
  // comes from the store.
  const Snapshot before = TakeSnapshot(dir_);
  const fs::path target = dir_ / bad.storePath;
  try {
    SqliteStore store(target);
    ADD_FAILURE() << "the store opened " << target;
  } catch (const StoreError& error) {
    const std::string what = error.what();
    EXPECT_TRUE(what.starts_with("save store " + target.string() + ": ")) << what;
    EXPECT_NE(what.find(bad.phrase), std::string::npos) << what;
    // The message has to stay on one line, even when it quotes a name or an error from elsewhere.
    EXPECT_EQ(what.find('\n'), std::string::npos) << what;
  }
  // Also catches side files left behind and a rolled-back journal, not just changes to the save
  // itself.
  EXPECT_EQ(Changes(before, TakeSnapshot(dir_)), "");
}

INSTANTIATE_TEST_SUITE_P(BadFiles, SqliteStoreRefuses, ::testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SqliteStoreTest, AnEmptyFileBecomesANewSave) {
  // Zero bytes with no log beside it, unlike the refused case above where a log still holds
  // commits: here there is nothing to lose.
  WriteBytes(file(), "");
  {
    SqliteStore store(file());
    EXPECT_FALSE(store.HasKey("Level"));
    store.SetInt("Level", 1);
    store.Save();
  }
  EXPECT_EQ(SqliteStore(file()).GetInt("Level"), 1);
}

// Another program creates the table between the store's look at the empty file and its own
// creation: the store takes the other's table instead of failing on "already exists".
TEST_F(SqliteStoreTest, ACreatorRacingOnAFreshFileIsTolerated) {
  Connection other(file());
  // Takes the write lock at once. Until the commit, other connections see a file without the
  // table.
  other.Exec("BEGIN IMMEDIATE");
  other.Exec("CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL)");
  other.Exec("INSERT INTO prefs VALUES('Level', 6)");
  std::thread commitLater([&other] {
    // Long enough for the store to meet the lock while it opens. The main thread leaves `other`
    // alone until the join, so the connection is used by one thread at a time.
    std::this_thread::sleep_for(300ms);
    other.Exec("COMMIT");
  });
  // Neither 0, the value of a missing key, nor the expected 6, so a store that never opened can be
  // told apart.
  std::int32_t level = -1;
  std::string error;
  try {
    SqliteStore store(file());
    level = store.GetInt("Level");
    store.SetInt("Gold", 3);
    store.Save();
  } catch (const StoreError& e) {
    // The error is kept and checked after the join, because leaving the test with the thread still
    // running would end the whole process.
    error = e.what();
  }
  commitLater.join();
  EXPECT_EQ(error, "");
  EXPECT_EQ(level, 6) << "the other creator's rows are the save's";
  EXPECT_EQ(SqliteStore(file()).GetInt("Gold"), 3);
}

std::vector<std::string> FileNames(const std::vector<fs::path>& files) {
  std::vector<std::string> names;
  for (const fs::path& f : files)
    names.push_back(f.filename().string());
  return names;
}

TEST_F(SqliteStoreTest, CheckpointsKeepTheNewestBackupsOnly) {
  // Stage n stores Level n + 1 and makes backup n, so after five stages backup 5 holds 6 and
  // backup 3 holds 4. Numbers keep rising and are not reused when older backups are dropped.
  SqliteStore store(file(), WithBackups(3));
  EXPECT_TRUE(SqliteStore::Backups(file()).empty());
  for (int stage = 1; stage <= 5; ++stage) {
    store.SetInt("Level", stage + 1);
    store.SaveCheckpoint();
    // Stops the test here if there is no backup, since the next line reads the optional's content.
    ASSERT_TRUE(store.lastBackup().has_value());
    EXPECT_EQ(store.lastBackup()->filename(), "save.db.backup-" + std::to_string(stage));
  }
  store.SaveCheckpoint();
  EXPECT_FALSE(store.lastBackup().has_value()) << "nothing changed since the last backup";
  store.Save();
  // Backups are listed newest first, the order in which a recovery wants to try them.
  EXPECT_EQ(FileNames(SqliteStore::Backups(file())),
            (std::vector<std::string>{"save.db.backup-5", "save.db.backup-4", "save.db.backup-3"}));
  for (const fs::path& backup : SqliteStore::Backups(file())) {
    Connection tool(backup);
    EXPECT_EQ(tool.Text("PRAGMA integrity_check"), "ok") << backup;
  }
  EXPECT_EQ(Connection(dir_ / "save.db.backup-5").Text("SELECT value FROM prefs"), "6");
  EXPECT_EQ(Connection(dir_ / "save.db.backup-3").Text("SELECT value FROM prefs"), "4");

  store.SetInt("Level", 9);
  store.Save();
  EXPECT_EQ(SqliteStore::Backups(file()).size(), 3u) << "a plain Save takes no backup";
  EXPECT_FALSE(store.lastBackup().has_value());
}

// A save with two backups (the newest holding Level 3), then damaged by `damage`.
struct Damage {
  const char* name;
  std::function<void(const fs::path& save)> damage;
  const char* reason;  ///< a phrase of the refusal the recovery reports
};

void PrintTo(const Damage& d, std::ostream* out) {
  *out << d.name;
}

class SqliteStoreRecovers : public SqliteStoreTest, public ::testing::WithParamInterface<Damage> {
 protected:
  // Leaves backup 1 with Level 2, backup 2 with Level 3 and Gold 50, and the save itself with
  // Level 4. Reading 3 later therefore proves that the value came from the newest backup.
  void MakeSaveWithBackups() {
    SqliteStore store(file(), WithBackups(3));
    store.SetInt("Level", 2);
    store.SaveCheckpoint();
    store.SetInt("Level", 3);
    store.SetInt("Gold", 50);
    store.SaveCheckpoint();
    store.SetInt("Level", 4);  // saved, yet newer than every backup
    store.Save();
  }
};

TEST_P(SqliteStoreRecovers, FromTheNewestBackupAndMovesTheDamagedSaveAside) {
  MakeSaveWithBackups();
  // Folds any log into the main file, so the damage hits the whole save and no leftover log can
  // repair it.
  Connection(file()).Exec("PRAGMA journal_mode=DELETE");
  GetParam().damage(file());
  if (HasFatalFailure()) return;
  Snapshot before = TakeSnapshot(dir_);

  SqliteStore store(file(), WithBackups(3));
  ASSERT_TRUE(store.recovery().has_value());
  EXPECT_EQ(store.GetInt("Level"), 3);
  EXPECT_EQ(store.GetInt("Gold"), 50);
  EXPECT_EQ(store.recovery()->backup, dir_ / "save.db.backup-2");
  EXPECT_NE(store.recovery()->reason.find(GetParam().reason), std::string::npos)
      << store.recovery()->reason;

  // The damaged files are all still there, byte for byte, under the aside name.
  const fs::path aside = store.recovery()->damaged;
  EXPECT_EQ(aside.parent_path(), dir_);
  Snapshot after = TakeSnapshot(dir_);
  for (const auto& [name, bytes] : before) {
    // Files that are not part of the damaged save, the backups among them, must stay in place with
    // the same bytes.
    if (!name.starts_with("save.db") || name.starts_with("save.db.backup")) {
      EXPECT_EQ(after[name], bytes) << name << " changed";
      continue;
    }
    // "save.db" has 7 characters, so the rest is the side file's suffix: "save.db-journal" must
    // now be the aside name followed by "-journal". Side files have to move with the save, or
    // SQLite would apply them to the restored file.
    const std::string movedName = aside.filename().string() + name.substr(7);
    ASSERT_TRUE(after.contains(movedName)) << name << " was not moved to " << movedName;
    EXPECT_EQ(after[movedName], bytes) << movedName;
  }
  store.SetInt("Level", 5);
  store.Save();
  EXPECT_EQ(SqliteStore(file()).GetInt("Level"), 5) << "the restored save takes new flushes";
}

// Changes the key in the table's page but not in the index, so "Mevel" and "Level" disagree. It
// needs the save's pages in the main file, which the change of journal mode before the damage
// provides.
void FlipKeyByteOfTheTable(const fs::path& save) {
  std::string bytes = ReadBytes(save);
  const std::size_t at = bytes.find("Level", 4096);
  ASSERT_LT(at, 2u * 4096u);
  bytes[at] = 'M';
  WriteBytes(save, bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Damages, SqliteStoreRecovers,
    ::testing::Values(Damage{"Overwritten",
                             [](const fs::path& save) { WriteBytes(save, std::string(8192, 'z')); },
                             "not a SQLite database"},
                      Damage{"HeaderZeroed",
                             [](const fs::path& save) {
                               std::string bytes = ReadBytes(save);
                               // A SQLite header is 100 bytes long, so this wipes the header and
                               // leaves the pages' content and the file's size as they were.
                               bytes.replace(0, 100, std::string(100, '\0'));
                               WriteBytes(save, bytes);
                             },
                             "not a SQLite database"},
                      Damage{"FlippedKeyByte", FlipKeyByteOfTheTable, "integrity_check"},
                      Damage{"EmptiedWithItsLogBeside",
                             [](const fs::path& save) {
                               {
                                 Connection tool(save);
                                 tool.Exec("PRAGMA journal_mode=WAL");
                                 // Set before the insert and the close, so the commit is still in
                                 // the log when the main file is emptied.
                                 tool.KeepLogOnClose();
                                 tool.Exec("INSERT INTO prefs VALUES('Gem', 1)");
                               }
                               fs::resize_file(save, 0);
                             },
                             "the file is empty but its write-ahead log"},
                      Damage{"TruncatedWithAHotJournal",
                             [](const fs::path& save) {
                               // Keeps the first page, so the header is readable while the pages
                               // it refers to are gone.
                               fs::resize_file(save, 4096);
                               WriteBytes(SideFile(save, "-journal"), std::string(2048, '\x11'));
                             },
                             "damaged database"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SqliteStoreTest, ADamagedNewestBackupGivesWayToAnOlderOne) {
  {
    SqliteStore store(file(), WithBackups(3));
    // Levels 2, 3 and 4 go into backups 1, 2 and 3, so reading Level 2 at the end points to backup
    // 1.
    for (int level = 2; level <= 4; ++level) {
      store.SetInt("Level", level);
      store.SaveCheckpoint();
    }
  }
  WriteBytes(file(), "not a save any more");
  std::string newest = ReadBytes(dir_ / "save.db.backup-3");
  newest.resize(newest.size() / 2);
  WriteBytes(dir_ / "save.db.backup-3", newest);
  // An empty file would open as a new save, so a recovery that just tried to open it would accept
  // it and lose the older progress.
  WriteBytes(dir_ / "save.db.backup-2", "");

  SqliteStore store(file(), WithBackups(3));
  ASSERT_TRUE(store.recovery().has_value());
  EXPECT_EQ(store.recovery()->backup, dir_ / "save.db.backup-1");
  EXPECT_EQ(store.GetInt("Level"), 2);
  EXPECT_EQ(ReadBytes(dir_ / "save.db.backup-3"), newest) << "a bad backup is left alone";
}

TEST_F(SqliteStoreTest, WithNoUsableBackupTheDamagedSaveIsRefusedAndLeftInPlace) {
  fs::create_directories(dir_);
  WriteBytes(file(), "not a save");
  WriteBytes(dir_ / "save.db.backup-4", "not a backup either");
  const Snapshot before = TakeSnapshot(dir_);
  // A backup exists but is no save either, so the store has nothing to restore and must throw
  // without moving the damaged file aside.
  EXPECT_THROW(SqliteStore(file(), WithBackups(3)), StoreError);
  EXPECT_EQ(Changes(before, TakeSnapshot(dir_)), "");
}

}  // namespace
}  // namespace paw
