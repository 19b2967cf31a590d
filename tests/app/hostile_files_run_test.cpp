// The executable against what a phone and a person do to its data folder: killed right
// after gold was earned and focus lost, stored levels at the ends of the int range, files in
// place of its schedule and log that are links, pipes or devices.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>

#include "app/data_folder_lock.h"
#include "tests/support/game_run.h"
#include "tests/support/save_reader.h"
#include "tests/support/temp_dir.h"

namespace paw {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The highest frame of the trace's complete lines so far.
int LastFrame(const fs::path& trace) {
  // Stays -1 while the trace is missing a complete line, which is below any frame a caller waits
  // for.
  int last = -1;
  std::istringstream in(ReadText(trace));
  for (std::string line; std::getline(in, line);) {
    // The game may be in the middle of a write, so a line without its closing brace is skipped:
    // {"frame":42,"t":1} gives 42, while a cut {"frame":4 is not taken for frame 4. The 8 is the
    // length of "frame": with its quotes and colon, and atoi stops at the comma after the digits.
    const std::size_t at = line.find("\"frame\":");
    if (at != std::string::npos && line.ends_with("}"))
      last = std::max(last, std::atoi(line.c_str() + at + 8));
  }
  return last;
}

class HostileFilesRunTest : public ::testing::Test {
 protected:
  fs::path data() const { return dir_ / "D"; }

  TempDir temp_{"pawstrike-hostile"};
  // Takes its value from temp_, which must therefore be declared first.
  const fs::path dir_ = temp_.path();
};

TEST_F(HostileFilesRunTest, GoldForComingBackAndTheFocusLossSurviveAKillRightAfter) {
  // The first absence, frames 5 to 7, lasts 1500 s and brings the offer that the click at frame 20
  // collects. The 60 s at frame 41 pass with focus on, so the loss at frame 42 has a time stamp of
  // its own: start + 1560, where the loss at frame 30 could only record start + 1500.
  std::ofstream(dir_ / "input.jsonl") << "{\"frame\":5,\"focus\":false}\n"
                                         "{\"frame\":6,\"clock_advance\":1500}\n"
                                         "{\"frame\":7,\"focus\":true}\n"
                                         "{\"frame\":20,\"click\":\"offlineGold2XButton\"}\n"
                                         "{\"frame\":30,\"focus\":false}\n"
                                         "{\"frame\":40,\"focus\":true}\n"
                                         "{\"frame\":41,\"clock_advance\":60}\n"
                                         "{\"frame\":42,\"focus\":false}\n";
  // Forked and executed directly, not through std::system, so that the pid is the game's own and
  // SIGKILL reaches it without a shell in between.
  const pid_t game = fork();
  ASSERT_NE(game, -1);
  if (game == 0) {
    ::chdir(dir_.c_str());
    ::execl(PAW_EXE, PAW_EXE, "--headless", "--frames", "2000000000", "--input", "input.jsonl",
            "--trace", "t.jsonl", "--data-dir", "D", static_cast<char*>(nullptr));
    // Reached only if execl fails. _exit leaves without running the exit handlers or flushing the
    // stream buffers copied from the test process, which exit would do a second time.
    _exit(127);
  }
  // Killed as a phone kills a game in the background: right after the last loss of focus.
  // The trace is written through at each commit, so its frame 42 is that loss's commit. The
  // frame limit is out of reach (paused frames are cheap), so the game is still running then.
  const auto deadline = std::chrono::steady_clock::now() + 120s;
  // Polls until frame 42 is in the trace or the deadline passes, so a game that never gets there
  // cannot hang the test. The kill follows in both cases, and the checks on the save then decide.
  while (LastFrame(dir_ / "t.jsonl") < 42 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(20ms);
  ::kill(game, SIGKILL);
  int status = 0;
  // Reaps the child, so the process is gone before its save is read. A game that had already ended
  // by itself keeps its exit status even though kill succeeds on it, and WIFSIGNALED is then
  // false.
  ASSERT_EQ(::waitpid(game, &status, 0), game);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the game ended before it was killed";

  const auto prefs = Prefs(data() / "save.db");
  ASSERT_TRUE(prefs.contains("Gold")) << "nothing was committed before the kill";
  EXPECT_EQ(prefs.at("Gold"), 300) << "150 for coming back, doubled";
  // The test clock starts at 2025-01-15T09:00:00Z; 1560 s went by before the last loss.
  EXPECT_EQ(prefs.at("TimeStamp"), 1736931600 + 1560);
}

// Stored levels no game wrote, in a save from before digests (so taken as stored): every
// computation on them stays inside the int range (the sanitizers stop the run otherwise).
class ExtremeLevels : public HostileFilesRunTest, public ::testing::WithParamInterface<int> {};

TEST_P(ExtremeLevels, PlayTwoStagesWithoutOverflow) {
  // SQLite creates the database file but not its folder, so D has to exist before the open.
  fs::create_directories(data());
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((data() / "save.db").c_str(), &db), SQLITE_OK);
  // Level and Gold both get the parameter: for -115 the row list reads ('Level', -115), ('Gold',
  // -115).
  const std::string sql =
      "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
      "INSERT INTO prefs VALUES('Level', " +
      std::to_string(GetParam()) + "), ('Gold', " + std::to_string(GetParam()) + ");";
  ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  // Closed before the game starts, so the test holds no connection to the database the game opens.
  sqlite3_close(db);
  ASSERT_EQ(RunGame(dir_, "--headless --autoplay --stages 2 --data-dir D"), 0)
      << ReadText(dir_ / "err.txt");
  // UndefinedBehaviorSanitizer prints this phrase with each report. Unless built to stop at the
  // first one it carries on and the run can still end with 0, so the exit status alone would not
  // show an overflow.
  EXPECT_EQ(ReadText(dir_ / "err.txt").find("runtime error"), std::string::npos)
      << ReadText(dir_ / "err.txt");
}

// INT_MAX - 1 leaves room for one increment and INT_MAX for none; INT_MIN cannot be negated or
// lowered by one.
INSTANTIATE_TEST_SUITE_P(Ends, ExtremeLevels,
                         ::testing::Values(INT_MIN, -115, 0, INT_MAX - 1, INT_MAX));

// What can stand where the schedule or the analytics log belongs.
struct Stand_in {
  // Becomes the end of the test's name, so it must be unique in the list and made of letters and
  // digits.
  const char* name;
  // The name inside the data folder; the file set aside is looked for under this name followed by
  // ".damaged-".
  const char* file;
  // A plain function pointer, so the lambdas in the list cannot capture; whatever they need they
  // derive from the full path they are given.
  void (*make)(const fs::path& at);
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// Stand_in. Without it the parameter would be printed as raw bytes, here pointers that can change
// from run to run.
void PrintTo(const Stand_in& s, std::ostream* out) {
  *out << s.name;
}

class StandIns : public HostileFilesRunTest, public ::testing::WithParamInterface<Stand_in> {};

TEST_P(StandIns, AreKeptAsideAndTheRunEndsInTime) {
  fs::create_directories(data());
  GetParam().make(data() / GetParam().file);
  // Losing focus makes the game write its reminders, so the schedule file is in use during the run
  // and a new one has to appear.
  std::ofstream(dir_ / "input.jsonl") << "{\"frame\":5,\"focus\":false}\n";
  // A hang is cut short by the timeout (status 124 or a signal), which fails the test.
  const std::string command = "cd '" + dir_.string() + "' && timeout -s KILL 60 '" + PAW_EXE +
                              "' --headless --frames 10 --input input.jsonl --data-dir D "
                              "--set analytics.delayFrames=1 >out.txt 2>err.txt";
  const int status = std::system(command.c_str());
  ASSERT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << ReadText(dir_ / "err.txt");
  bool keptAside = false;
  for (const auto& entry : fs::directory_iterator(data()))
    keptAside |=
        entry.path().filename().string().starts_with(std::string(GetParam().file) + ".damaged-");
  EXPECT_TRUE(keptAside) << ReadText(dir_ / "err.txt");
  struct stat info {};
  // lstat looks at the entry itself. stat would follow a link, and a schedule still linked to
  // elsewhere.json would pass as a regular file.
  ASSERT_EQ(::lstat((data() / GetParam().file).c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode)) << "a new file of the game's own took its place";
}

// Reading /dev/zero never reaches an end, and opening a pipe for reading blocks until a writer
// comes; these are the cases the timeout is for. /dev/null reads as empty and swallows writes
// without a hang, so only the checks on the folder afterwards can catch it.
INSTANTIATE_TEST_SUITE_P(
    Files, StandIns,
    ::testing::Values(Stand_in{"ScheduleLinkedToDevZero", "notifications.json",
                               [](const fs::path& at) { fs::create_symlink("/dev/zero", at); }},
                      Stand_in{"ScheduleAsAPipe", "notifications.json",
                               [](const fs::path& at) { ::mkfifo(at.c_str(), 0600); }},
                      Stand_in{"ScheduleLinkedElsewhere", "notifications.json",
                               [](const fs::path& at) {
                                 // Two parents up from D/notifications.json is the test's folder,
                                 // outside the data folder. The content is a well-formed empty
                                 // schedule, so it is the link and not damaged text that must get
                                 // the file set aside.
                                 std::ofstream(at.parent_path().parent_path() / "elsewhere.json")
                                     << "{\"channels\":[],\"scheduled\":[],\"next_id\":1}";
                                 fs::create_symlink(
                                     at.parent_path().parent_path() / "elsewhere.json", at);
                               }},
                      Stand_in{"AnalyticsAsAPipe", "analytics.jsonl",
                               [](const fs::path& at) { ::mkfifo(at.c_str(), 0600); }},
                      Stand_in{"AnalyticsLinkedToDevNull", "analytics.jsonl",
                               [](const fs::path& at) { fs::create_symlink("/dev/null", at); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Settings out of their range are refused at start in one line, before anything is written.
class HostileSettings : public HostileFilesRunTest,
                        public ::testing::WithParamInterface<const char*> {};

TEST_P(HostileSettings, AreRefusedInOneLine) {
  ASSERT_EQ(RunGame(dir_, std::string("--headless --frames 2 --data-dir D --set ") + GetParam()),
            2);
  const std::string err = ReadText(dir_ / "err.txt");
  EXPECT_NE(err.find("wants an integer from"), std::string::npos) << err;
  // The first newline must also be the last character. Empty output would satisfy this too, as
  // npos equals 0 - 1 in size_t, so the search for the phrase above is what proves there is a
  // message.
  EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
  EXPECT_FALSE(fs::exists(data() / "save.db"));
}

// With no name generator the cases are numbered by position, so reordering the list renames the
// tests. An interval of 0 is refused here, while the reminder ladder test below runs with 1.
INSTANTIATE_TEST_SUITE_P(Values, HostileSettings,
                         ::testing::Values("OfflineGold.earnGold=2147483647",
                                           "OfflineGold.earnGold=-1", "TimeStamp.unit=-1",
                                           "TimeStamp.unit=4",
                                           "LocalNotification.randomTimeInterval=-1",
                                           "LocalNotification.randomTimeInterval=0",
                                           "LocalNotification.randomTimeMax=2147483647"));

TEST_F(HostileFilesRunTest, AnAnswerTimeOfNoSecondsIsRefused) {
  // One below the lower end of the range. It has its own test because the message speaks of a
  // number, not of an integer as HostileSettings expects.
  ASSERT_EQ(
      RunGame(dir_, "--headless --frames 2 --data-dir D --set ADManager.rewardAnswerSeconds=0"), 2);
  EXPECT_NE(ReadText(dir_ / "err.txt").find("wants a number from 1 to 3600"), std::string::npos)
      << ReadText(dir_ / "err.txt");
}

TEST_F(HostileFilesRunTest, TheLongestReminderLadderIsBoundedAndQuickAtAFocusLoss) {
  // A maximum of 8784 at an interval of 1 leaves room for thousands of steps, yet the schedule
  // must end up with exactly 60 entries. The 60 given to timeout is unrelated: it is the seconds
  // after which a slow run is killed and fails.
  std::ofstream(dir_ / "input.jsonl") << "{\"frame\":3,\"focus\":false}\n";
  const std::string command =
      "cd '" + dir_.string() + "' && timeout -s KILL 60 '" + PAW_EXE +
      "' --headless --frames 6 --input input.jsonl --data-dir D"
      " --set LocalNotification.useRandomTime=true --set LocalNotification.randomTimeInterval=1"
      " --set LocalNotification.randomTimeMax=8784 >out.txt 2>err.txt";
  const int status = std::system(command.c_str());
  ASSERT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << ReadText(dir_ / "err.txt");
  const nlohmann::json schedule = nlohmann::json::parse(ReadText(data() / "notifications.json"));
  EXPECT_EQ(schedule.at("scheduled").size(), 60u);
}

// Outputs that would overwrite what the run or another game relies on, each refused before
// anything is written: the file named stays exactly as it was.
struct HostileOutput {
  const char* name;
  void (*prepare)(const fs::path& dir);  ///< run in the test's folder before the game
  const char* args;                      ///< the game's arguments; the data folder is D
  const char* kept;                      ///< the file that must stay as it was
  // Part of the expected message. Status 2 is shared by every refusal, so this tells the intended
  // one from, say, a mistyped argument.
  const char* phrase;
};

void PrintTo(const HostileOutput& o, std::ostream* out) {
  *out << o.name;
}

class HostileOutputs : public HostileFilesRunTest,
                       public ::testing::WithParamInterface<HostileOutput> {};

TEST_P(HostileOutputs, AreRefusedAndLeaveTheFileAlone) {
  // Has to run before the file is read, since it is what creates it; read earlier, there would be
  // no content to compare with.
  GetParam().prepare(dir_);
  const std::string before = ReadText(dir_ / GetParam().kept);
  ASSERT_EQ(RunGame(dir_, GetParam().args), 2) << ReadText(dir_ / "err.txt");
  EXPECT_NE(ReadText(dir_ / "err.txt").find(GetParam().phrase), std::string::npos)
      << ReadText(dir_ / "err.txt");
  EXPECT_EQ(ReadText(dir_ / GetParam().kept), before);
  EXPECT_FALSE(fs::exists(dir_ / "D" / "save.db")) << "nothing of the run was written";
}

// A valid script, so a refusal cannot come from its content. Opening it for the trace would
// truncate it, which the comparison with its earlier text would show.
void WriteScript(const fs::path& dir) {
  std::ofstream(dir / "input.jsonl") << "{\"frame\":1,\"key\":\"space\"}\n";
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, HostileOutputs,
    ::testing::Values(
        HostileOutput{"DanglingLinkToTheFreshSave",
                      [](const fs::path& dir) {
                        // The folder exists but save.db does not, so opening the trace through the
                        // link would create the save file with trace lines in it. The check that
                        // D/save.db is absent covers this.
                        fs::create_directories(dir / "D");
                        fs::create_symlink(dir / "D" / "save.db", dir / "t.jsonl");
                        // The game is never told of this file; it only gives the comparison
                        // something to read. What counts in this case is the phrase and the absent
                        // save.
                        std::ofstream(dir / "other.txt") << "x";
                      },
                      "--headless --frames 2 --trace t.jsonl --data-dir D", "other.txt",
                      "is a link to a file that does not exist"},
        HostileOutput{"DanglingLinkElsewhere",
                      [](const fs::path& dir) {
                        // The target lies outside the data folder, so the refusal cannot depend on
                        // the link leading to a save.
                        fs::create_symlink(dir / "nowhere.jsonl", dir / "t.jsonl");
                        std::ofstream(dir / "other.txt") << "x";
                      },
                      "--headless --frames 2 --trace t.jsonl --data-dir D", "other.txt",
                      "is a link to a file that does not exist"},
        HostileOutput{"TheInputScript", WriteScript,
                      "--headless --frames 2 --input input.jsonl --trace input.jsonl --data-dir D",
                      "input.jsonl", "is the --input script"},
        HostileOutput{"TheInputScriptThroughALink",
                      [](const fs::path& dir) {
                        WriteScript(dir);
                        // Here the link's target exists, and the two paths given to the game
                        // differ, so comparing their names would not show that they are one file.
                        fs::create_symlink(dir / "input.jsonl", dir / "t.jsonl");
                      },
                      "--headless --frames 2 --input input.jsonl --trace t.jsonl --data-dir D",
                      "input.jsonl", "is the --input script"},
        HostileOutput{"AnotherDataFoldersSave",
                      [](const fs::path& dir) {
                        // The game makes E itself, so E/save.db is a genuine save of a folder
                        // other than the one this run uses. ASSERT_EQ compiles here because the
                        // lambda returns void.
                        ASSERT_EQ(RunGame(dir, "--headless --frames 2 --data-dir E"), 0);
                      },
                      "--headless --frames 2 --trace E/save.db --data-dir D", "E/save.db",
                      "is a file of a game's data folder"},
        HostileOutput{"ASaveCopiedElsewhere",
                      [](const fs::path& dir) {
                        ASSERT_EQ(RunGame(dir, "--headless --frames 2 --data-dir E"), 0);
                        // Neither the name nor the place of copy.db ties it to a data folder, so
                        // it has to be recognised by something else, such as what it contains.
                        fs::copy_file(dir / "E" / "save.db", dir / "copy.db");
                      },
                      "--headless --frames 2 --trace copy.db --data-dir D", "copy.db",
                      "is a file of a game's data folder"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HostileFilesRunTest, ASecondGameLeavesTheRunningGamesTraceAlone) {
  fs::create_directories(data());
  // Filled beforehand, so that merely opening the trace for writing, which truncates it, would
  // show as a difference.
  std::ofstream(dir_ / "t.jsonl") << "{\"frame\":0,\"t\":0,\"ev\":\"scene\"}\n";
  const std::string trace = ReadText(dir_ / "t.jsonl");
  // The test process plays the running game: it keeps the lock until the end of the test, so the
  // run below finds D taken.
  DataFolderLock running(data());
  ASSERT_EQ(RunGame(dir_, "--headless --frames 2 --trace t.jsonl --data-dir D"), 2);
  EXPECT_EQ(ReadText(dir_ / "t.jsonl"), trace) << "the trace was opened before the lock";
}

TEST_F(HostileFilesRunTest, AFolderTheGameMakesAndItsFilesAreThePlayersAlone) {
  // D must not be created by the test: its mode would then come from the test's umask and say
  // nothing about the game.
  ASSERT_EQ(RunGame(dir_, "--headless --frames 2 --data-dir D"), 0) << ReadText(dir_ / "err.txt");
  struct stat info {};
  ASSERT_EQ(::stat(data().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  for (const auto& entry : fs::directory_iterator(data())) {
    ASSERT_EQ(::stat(entry.path().c_str(), &info), 0);
    // The mask keeps only the bits of group and others: 0600 gives 0 and passes, 0640 gives 040
    // and fails. The owner's bits are left open.
    EXPECT_EQ(info.st_mode & 0077, 0u) << entry.path().filename() << " is open to others";
  }
}

TEST_F(HostileFilesRunTest, EveryLineOnTheTerminalIsOneLineWithItsControlsEscaped) {
  std::ofstream(dir_ / "input.jsonl") << "{\"frame\":3,\"click\":\"a\\u001b[31mb\\nc\"}\n";
  ASSERT_EQ(RunGame(dir_, "--headless --frames 200 --input input.jsonl --data-dir D"), 0)
      << ReadText(dir_ / "err.txt");
  const std::string err = ReadText(dir_ / "err.txt");
  std::istringstream lines(err);
  int count = 0;
  for (std::string line; std::getline(lines, line); ++count) {
    // A newline printed raw would split a message, and its second half would lack the tag, so this
    // check finds what getline has already removed.
    EXPECT_TRUE(line.starts_with("[info] ") || line.starts_with("[error] ")) << line;
    // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be -61 there and
    // wrongly count as below 0x20.
    for (const char c : line)
      EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7f) << "raw control in " << line;
  }
  EXPECT_GT(count, 0);
  // The pattern is a backslash followed by the letter n, two characters: the message's own line
  // break must appear escaped.
  EXPECT_NE(err.find("\\nUser ID: "), std::string::npos)
      << "the sign-in's record in one line: " << err;
}

}  // namespace
}  // namespace paw
