// The pawstrike executable as tools and scripts use it: exit statuses, one-line reasons,
// the trace file and the save database, each run in a fresh temporary folder.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/data_folder_lock.h"
#include "tests/support/temp_dir.h"

namespace paw {
namespace {

namespace fs = std::filesystem;

// One finished run of the executable, as filled in by Run. The exit code keeps -1 when the shell
// did not exit normally, a value that matches none of the statuses the tests expect.
struct RunResult {
  int exitCode = -1;
  std::string out, err;
};

// Reads the whole file byte for byte. A file that cannot be opened comes back as an empty string,
// so an absent file and an empty one look alike; tests that compare contents before and after need
// to know the file was there.
std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Replaces any earlier contents. The stream is a temporary, so it is flushed and closed at the end
// of the statement and the bytes are in place before a following Run starts. It creates no parent
// folders.
void WriteFile(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

// Makes one shell word of any text. Within single quotes the shell treats nothing as special
// except the closing quote, so an embedded quote ends the string, adds an escaped quote and opens
// a new string: it's becomes 'it'\''s'. Spaces and newlines pass through unchanged, which the
// cases with a newline in an argument depend on.
std::string ShellQuoted(const std::string& text) {
  std::string out = "'";
  for (char c : text)
    out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Base of all the fixtures here. GoogleTest builds a new fixture object for each test and each
// parameter, so files made by one test do not reach another, while several Run calls within one
// test share the folder and the save in it.
class PawstrikeTest : public ::testing::Test {
 protected:
  /// Runs the executable in the test's folder; `env` goes before it ("HOME=... ").
  RunResult Run(const std::vector<std::string>& args, const std::string& env = "") const {
    // The cd comes first so that relative names in the arguments, such as D and t.jsonl, and the
    // two redirected files land in the test folder. The environment text stands after the && so it
    // applies to the executable rather than to cd, and it is left unquoted because the shell must
    // split it into assignments or an env command.
    std::string command =
        "cd " + ShellQuoted(dir_.string()) + " && " + env + " " + ShellQuoted(PAW_EXE);
    for (const auto& a : args)
      command += " " + ShellQuoted(a);
    command += " >out.txt 2>err.txt";
    // std::system gives a wait status, not an exit code: on Linux an exit with 2 arrives as 512,
    // and WEXITSTATUS turns it back into 2. The output files are overwritten by each call, so they
    // are read into the result before returning.
    int status = std::system(command.c_str());
    RunResult result;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = ReadFile(dir_ / "out.txt");
    result.err = ReadFile(dir_ / "err.txt");
    return result;
  }

  // Parses the trace one line at a time, in file order. A line that is not JSON, a blank one
  // included, fails the test but is still added to the result, so the size is the number of lines
  // in the file.
  std::vector<nlohmann::json> ReadTrace(const fs::path& file) const {
    std::vector<nlohmann::json> lines;
    std::istringstream in(ReadFile(file));
    std::string line;
    while (std::getline(in, line)) {
      // The last argument turns exceptions off, so bad text yields a discarded value that can be
      // reported together with the line itself instead of ending the test with a parse error.
      auto json = nlohmann::json::parse(line, nullptr, false);
      EXPECT_FALSE(json.is_discarded()) << "not JSON: " << line;
      lines.push_back(json);
    }
    return lines;
  }

  // Must stay above dir_, since members are initialised in the order they are declared and dir_
  // takes its value from this one.
  TempDir temp_{"pawstrike-test"};
  const fs::path dir_ = temp_.path();
};

TEST_F(PawstrikeTest, HeadlessRunWritesTraceAndSaveDatabase) {
  RunResult run = Run({"--headless", "--frames", "10", "--trace", "t.jsonl", "--data-dir", "D",
                       "--scene", "Sandbox"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "");

  auto trace = ReadTrace(dir_ / "t.jsonl");
  // The least a good run can hold is the scene event, the spinner's log line and the final flush.
  // As an ASSERT it also protects the front() and back() calls, which are undefined on an empty
  // vector.
  ASSERT_GE(trace.size(), 3u);
  EXPECT_EQ(trace.front()["ev"], "scene");
  EXPECT_EQ(trace.front()["name"], "Sandbox");
  int lastFrame = 0;
  bool sawLog = false;
  for (const auto& line : trace) {
    // The shape checks are ASSERTs because the get calls further down would throw on a missing or
    // wrongly typed field.
    ASSERT_TRUE(line.is_object());
    ASSERT_TRUE(line.contains("frame") && line["frame"].is_number_integer()) << line;
    ASSERT_TRUE(line.contains("t") && line["t"].is_number()) << line;
    ASSERT_TRUE(line.contains("ev") && line["ev"].is_string()) << line;
    // Equal frame numbers are allowed, as several events may fall in one frame; only a step
    // backwards fails. Starting lastFrame at 0 also rules out a negative first frame.
    EXPECT_GE(line["frame"].get<int>(), lastFrame) << "frames go forward";
    EXPECT_LE(line["frame"].get<int>(), 10);
    lastFrame = line["frame"].get<int>();
    if (line["ev"] == "log") {
      sawLog = true;
      EXPECT_EQ(line["level"], "info");
      EXPECT_NE(line["msg"].get<std::string>().find("SpinningBox"), std::string::npos);
    }
  }
  EXPECT_TRUE(sawLog) << "the spinner logs when it starts";
  // The flush of a normal exit comes last, after the tenth frame.
  EXPECT_EQ(trace.back()["ev"], "flush");
  EXPECT_EQ(trace.back()["frame"], 10);
  EXPECT_TRUE(trace.back()["keys"].is_number_integer());
  // No --dt is given, so this pins the default step at a sixtieth of a second: ten frames end at
  // about 0.1667. The tolerance leaves room for rounding in the written number.
  EXPECT_NEAR(trace.back()["t"].get<double>(), 10.0 / 60.0, 1e-4);

  sqlite3* db = nullptr;
  // Opening read-only does not create a missing file, so a run that wrote no save fails here
  // instead of being hidden by a new empty database.
  ASSERT_EQ(sqlite3_open_v2((dir_ / "D" / "save.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
            SQLITE_OK);
  // No callback is passed because the rows do not matter. The statement compiles only if a prefs
  // table with key and value columns exists, and an empty table passes.
  EXPECT_EQ(sqlite3_exec(db, "SELECT key, value FROM prefs", nullptr, nullptr, nullptr), SQLITE_OK)
      << sqlite3_errmsg(db);
  sqlite3_close(db);
}

TEST_F(PawstrikeTest, SetReachesTheSceneBuilder) {
  // Looks for the value in what the spinner logs at start. The setting's default is 90, so 45.5
  // can appear there only if the command line's value got through to the scene.
  RunResult run = Run({"--headless", "--frames", "2", "--trace", "t.jsonl", "--data-dir", "D",
                       "--scene", "Sandbox", "--set", "Spinner.degreesPerSecond=45.5"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  bool saw = false;
  for (const auto& line : ReadTrace(dir_ / "t.jsonl"))
    if (line["ev"] == "log") saw = line["msg"].get<std::string>().find("45.5") != std::string::npos;
  EXPECT_TRUE(saw);
}

TEST_F(PawstrikeTest, ScriptedInputOfEveryKindRuns) {
  // Besides one line of each action, the script covers a blank line, two keys in the same frame, a
  // fractional tap coordinate, and an event for frame 50 in a run of only 6 frames. All of these
  // must be accepted, so the run still exits with 0.
  WriteFile(dir_ / "input.jsonl",
            "{\"frame\":0,\"clock_advance\":3600}\n"
            "\n"
            "{\"frame\":2,\"tap\":[320,240.5]}\n"
            "{\"frame\":3,\"key\":\"space\"}\n"
            "{\"frame\":3,\"key\":\"q\"}\n"
            "{\"frame\":4,\"focus\":false}\n"
            "{\"frame\":5,\"focus\":true}\n"
            "{\"frame\":50,\"key\":\"7\"}\n");
  RunResult run = Run({"--headless", "--frames", "6", "--input", "input.jsonl", "--data-dir", "D"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
}

// One refused command line. Each entry of words must occur somewhere in the error line, in any
// order, so a case fixes the telling parts of the message and leaves the rest of the wording free.
struct UsageCase {
  const char* name;
  std::vector<std::string> args;
  std::string input;  ///< written to input.jsonl when not empty
  std::vector<std::string> words;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to live
// in the namespace of the type. Without it a failure would show the raw bytes of the struct.
void PrintTo(const UsageCase& c, std::ostream* os) {
  *os << c.name;
}

class PawstrikeUsageTest : public PawstrikeTest, public ::testing::WithParamInterface<UsageCase> {};

// Runs one case with the data folder D added and checks the whole contract of a refusal: status 2,
// nothing on standard output, one prefixed line on standard error, and no D on disk, so arguments
// and script are checked before the folder is made.
TEST_P(PawstrikeUsageTest, BadUsageIsExitTwoWithOneLineReasonAndTouchesNothing) {
  const UsageCase& c = GetParam();
  if (!c.input.empty()) WriteFile(dir_ / "input.jsonl", c.input);
  std::vector<std::string> args = c.args;
  args.insert(args.end(), {"--data-dir", "D"});
  RunResult run = Run(args);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.out, "");
  // Needed before the next check: for empty text find gives npos and size() - 1 wraps round to the
  // same value, so the comparison would pass with no message at all.
  ASSERT_FALSE(run.err.empty());
  // The first newline has to be the last character, which demands both that the line is ended and
  // that nothing follows it.
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
  EXPECT_EQ(run.err.rfind("pawstrike: ", 0), 0u) << run.err;
  for (const auto& word : c.words)
    EXPECT_NE(run.err.find(word), std::string::npos) << "'" << word << "' in " << run.err;
  EXPECT_FALSE(fs::exists(dir_ / "D")) << "a refused run creates no data folder";
}

// Puts the flag in front of a case's own arguments, so Headless({"--dt", "0"}) gives --headless
// --dt 0. Cases about a window run write their list without it.
std::vector<std::string> Headless(std::vector<std::string> more) {
  more.insert(more.begin(), "--headless");
  return more;
}

// Script errors are expected as file:line. In MalformedInputLine the cut-off object follows a
// blank line and is reported as input.jsonl:3, so blank lines count. The newline cases expect the
// two characters \n in the message, since a raw newline would break the one-line rule; in
// InputFieldWithANewline the newline comes from a JSON escape inside the field name. The lambda
// supplies the test names, which GoogleTest requires to be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, PawstrikeUsageTest,
    ::testing::Values(
        UsageCase{"UnknownFlag", Headless({"--foo"}), "", {"unknown option --foo", "--help"}},
        UsageCase{"StrayArgument", Headless({"stray"}), "", {"stray"}},
        UsageCase{"ZeroDt", Headless({"--dt", "0"}), "", {"--dt", "\"0\""}},
        UsageCase{"TextDt", Headless({"--dt", "fast"}), "", {"--dt", "fast"}},
        UsageCase{"NegativeFrames", Headless({"--frames", "-1"}), "", {"--frames", "-1"}},
        UsageCase{"FractionalFrames", Headless({"--frames", "2.5"}), "", {"--frames", "2.5"}},
        UsageCase{
            "ZeroStages", Headless({"--stages", "0"}), "", {"--stages", "1 or more", "\"0\""}},
        UsageCase{"NegativeStages", Headless({"--stages", "-2"}), "", {"--stages", "-2"}},
        UsageCase{"TextStages", Headless({"--stages", "all"}), "", {"--stages", "all"}},
        UsageCase{"FractionalStages", Headless({"--stages", "1.5"}), "", {"--stages", "1.5"}},
        UsageCase{
            "UnknownSetting", Headless({"--set", "Foo.bar=1"}), "", {"unknown setting", "Foo.bar"}},
        UsageCase{"WrongTypedSetting",
                  Headless({"--set", "Spinner.degreesPerSecond=fast"}),
                  "",
                  {"Spinner.degreesPerSecond", "fast"}},
        UsageCase{
            "SetWithoutValue", Headless({"--set", "Spinner.degreesPerSecond"}), "", {"KEY=VALUE"}},
        UsageCase{"SetTakesOneAssignment",
                  Headless({"--set", "Spinner.degreesPerSecond=1", "Spinner.degreesPerSecond=2"}),
                  "",
                  {"unexpected argument", "Spinner.degreesPerSecond=2"}},
        UsageCase{"UnknownScene", Headless({"--scene", "Nowhere"}), "", {"Nowhere", "Sandbox"}},
        UsageCase{"ScreenshotHeadless",
                  Headless({"--frames", "2", "--screenshot", "s.png"}),
                  "",
                  {"--screenshot", "--headless"}},
        UsageCase{"ScreenshotWithoutFrames", {"--screenshot", "s.png"}, "", {"--frames"}},
        UsageCase{"UnwritableTrace",
                  Headless({"--trace", "no/such/dir/t.jsonl"}),
                  "",
                  {"no/such/dir/t.jsonl"}},
        UsageCase{"MissingInputFile", Headless({"--input", "absent.jsonl"}), "", {"absent.jsonl"}},
        UsageCase{"MalformedInputLine",
                  Headless({"--input", "input.jsonl"}),
                  "{\"frame\":1,\"tap\":[1,2]}\n\n{\"frame\":2,\"key\":",
                  {"input.jsonl:3"}},
        UsageCase{"UnknownInputField",
                  Headless({"--input", "input.jsonl"}),
                  "{\"frame\":1,\"tapp\":[1,2]}\n",
                  {"input.jsonl:1", "unknown field \"tapp\""}},
        UsageCase{"ClickWantsAName",
                  Headless({"--input", "input.jsonl"}),
                  "{\"frame\":1,\"key\":\"a\"}\n{\"frame\":1,\"click\":3}\n",
                  {"input.jsonl:2", "\"click\""}},
        UsageCase{"MissingFrame",
                  Headless({"--input", "input.jsonl"}),
                  "{\"tap\":[1,2]}\n",
                  {"input.jsonl:1", "\"frame\""}},
        UsageCase{"NegativeFrame",
                  Headless({"--input", "input.jsonl"}),
                  "{\"frame\":-1,\"focus\":true}\n",
                  {"input.jsonl:1", "\"frame\""}},
        UsageCase{"TwoActions",
                  Headless({"--input", "input.jsonl"}),
                  "{\"frame\":1,\"tap\":[1,2],\"key\":\"a\"}\n",
                  {"input.jsonl:1", "\"key\""}},
        UsageCase{"NoAction",
                  Headless({"--input", "input.jsonl"}),
                  "{\"frame\":1}\n",
                  {"input.jsonl:1", "\"tap\""}},
        UsageCase{"TapWrongType",
                  Headless({"--input", "input.jsonl"}),
                  "{\"frame\":1,\"tap\":[1]}\n",
                  {"input.jsonl:1", "\"tap\""}},
        UsageCase{"UnknownKeyName",
                  Headless({"--input", "input.jsonl"}),
                  "{\"frame\":1,\"key\":\"shift\"}\n",
                  {"input.jsonl:1", "shift"}},
        UsageCase{"FocusNotBool",
                  Headless({"--input", "input.jsonl"}),
                  "{\"frame\":1,\"focus\":1}\n",
                  {"input.jsonl:1", "\"focus\""}},
        UsageCase{"ClockBackwards",
                  Headless({"--input", "input.jsonl"}),
                  "{\"frame\":1,\"clock_advance\":-5}\n",
                  {"input.jsonl:1", "\"clock_advance\""}},
        UsageCase{"NotAnObject",
                  Headless({"--input", "input.jsonl"}),
                  "[1,2]\n",
                  {"input.jsonl:1", "object"}},
        UsageCase{"InputIsAFolder", Headless({"--input", "."}), "", {"\".\"", "folder"}},
        UsageCase{"InputIsADevice",
                  Headless({"--input", "/dev/null", "--frames", "3"}),
                  "",
                  {"\"/dev/null\"", "not a regular file"}},
        UsageCase{"ClockAdvanceBeyondAnyClock",
                  Headless({"--input", "input.jsonl", "--frames", "3"}),
                  "{\"frame\":1,\"clock_advance\":9.3e18}\n",
                  {"input.jsonl:1", "\"clock_advance\""}},
        UsageCase{"SceneNameWithANewline",
                  Headless({"--scene", "Cat\nSparring"}),
                  "",
                  {"unknown scene \"Cat\\nSparring\""}},
        UsageCase{"SettingWithANewline",
                  Headless({"--set", "Spinner.degreesPerSecond=fa\nst"}),
                  "",
                  {"fa\\nst"}},
        UsageCase{"TracePathWithANewline",
                  Headless({"--trace", "no/such\ndir/t.jsonl"}),
                  "",
                  {"no/such\\ndir/t.jsonl"}},
        UsageCase{"InputFieldWithANewline",
                  Headless({"--input", "input.jsonl"}),
                  "{\"frame\":1,\"ta\\np\":[1,2]}\n",
                  {"input.jsonl:1", "\"ta\\np\""}},
        UsageCase{"TraceIntoTheDataFolder",
                  Headless({"--trace", "D/t.jsonl"}),
                  "",
                  {"--trace \"D/t.jsonl\"", "data folder \"D\""}}),
    [](const auto& info) { return std::string(info.param.name); });

// A save the game cannot use, with no backup beside it. That absence is what separates these cases
// from the later test in which a damaged save is replaced and the run succeeds.
struct DamagedSave {
  const char* name;
  /// SQL that builds the damaged file, or nullptr for a file of plain text.
  const char* sql;
};

void PrintTo(const DamagedSave& c, std::ostream* os) {
  *os << c.name;
}

class PawstrikeDamagedSaveTest : public PawstrikeTest,
                                 public ::testing::WithParamInterface<DamagedSave> {};

// Builds the bad save, notes its bytes, runs the game on it and compares. Status 3 keeps an
// unusable save apart from bad usage, which is 2, and from a trace that fails while being written,
// which is 1.
TEST_P(PawstrikeDamagedSaveTest, StopsWithExitThreeNamingTheFileAndLeavesItAsItWas) {
  // Neither SQLite nor WriteFile creates parent folders, so D has to exist before the file is
  // made.
  fs::create_directories(dir_ / "D");
  fs::path save = dir_ / "D" / "save.db";
  if (GetParam().sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(save.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, GetParam().sql, nullptr, nullptr, nullptr), SQLITE_OK);
    // Closed before the snapshot is taken, so the file is complete and the test holds no
    // connection to it while the game runs.
    sqlite3_close(db);
  } else {
    WriteFile(save, "these are notes about the cat, not a save database\n");
  }
  std::string before = ReadFile(save);

  RunResult run = Run({"--headless", "--frames", "3", "--trace", "t.jsonl", "--data-dir", "D"});
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_NE(run.err.find("pawstrike: "), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("D/save.db"), std::string::npos) << "names the file: " << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_EQ(ReadFile(save), before) << "a damaged save is never rewritten";
  // SQLite keeps this companion file next to a database in write-ahead mode. Finding one would
  // mean the refused run had left something beside the save.
  EXPECT_FALSE(fs::exists(save.string() + "-wal"));
}

// The first case is text that SQLite does not recognise as a database. The second opens as a valid
// database but its prefs table has an amount column where the game's has value, so a check of the
// file format alone would not catch it.
INSTANTIATE_TEST_SUITE_P(
    Cases, PawstrikeDamagedSaveTest,
    ::testing::Values(DamagedSave{"NotADatabase", nullptr},
                      DamagedSave{"WrongTableShape",
                                  "CREATE TABLE prefs(key TEXT PRIMARY KEY, amount REAL);"
                                  "INSERT INTO prefs VALUES('level', 2.5);"}),
    [](const auto& info) { return std::string(info.param.name); });

// An output option naming one of the game's own files, directly or through a link.
struct OutputCase {
  // Used as the name of the generated test, so it must be unique in the suite and made of letters
  // and digits.
  const char* name;
  std::vector<std::string> args;
};

void PrintTo(const OutputCase& c, std::ostream* os) {
  *os << c.name;
}

class PawstrikeOutputTest : public PawstrikeTest,
                            public ::testing::WithParamInterface<OutputCase> {};

// Starts from a real save made by a first run, then points an output option at it or at its
// folder. The refusal must come before the output file is opened, since opening it for writing
// would already empty the save.
TEST_P(PawstrikeOutputTest, NeverOverwritesAFileOfTheDataFolder) {
  ASSERT_EQ(Run({"--headless", "--frames", "2", "--data-dir", "D"}).exitCode, 0);
  // Both links lie outside D, so their path text gives no hint of the data folder. The symbolic
  // link can be resolved to a path within D, while the hard link is a second name for the same
  // file and can be told only by the file's identity.
  fs::create_symlink(dir_ / "D" / "save.db", dir_ / "link-to-save");
  fs::create_hard_link(dir_ / "D" / "save.db", dir_ / "hard-link");
  const std::string before = ReadFile(dir_ / "D" / "save.db");
  // ReadFile also returns an empty string for an absent file; without this check a missing save
  // would compare equal before and after and prove nothing.
  ASSERT_FALSE(before.empty());

  std::vector<std::string> args = GetParam().args;
  args.insert(args.end(), {"--data-dir", "D"});
  RunResult run = Run(args);
  EXPECT_EQ(run.exitCode, 2) << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_NE(run.err.find("data folder"), std::string::npos) << run.err;
  EXPECT_EQ(ReadFile(dir_ / "D" / "save.db"), before);
}

// The dot in D/./save.db-wal makes a plain text comparison of paths miss the match.
// ScreenshotBesideTheSave names a file that is not the game's own and is refused as well, so the
// rule covers the whole folder, not just the save.
INSTANTIATE_TEST_SUITE_P(
    Cases, PawstrikeOutputTest,
    ::testing::Values(
        OutputCase{"TraceOnTheSave", Headless({"--frames", "1", "--trace", "D/save.db"})},
        OutputCase{"TraceOnTheLog", Headless({"--frames", "1", "--trace", "D/./save.db-wal"})},
        OutputCase{"TraceThroughASymlink", Headless({"--frames", "1", "--trace", "link-to-save"})},
        OutputCase{"TraceThroughAHardLink", Headless({"--frames", "1", "--trace", "hard-link"})},
        OutputCase{"ScreenshotOnTheSave", {"--frames", "1", "--screenshot", "D/save.db"}},
        OutputCase{"ScreenshotBesideTheSave", {"--frames", "1", "--screenshot", "D/shot.png"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PawstrikeTest, ASecondGameOnTheDataFolderExitsTwoAndTouchesNothing) {
  // Creates D and a good save first, so there is a folder to lock and there are contents to
  // compare afterwards.
  ASSERT_EQ(Run({"--headless", "--frames", "2", "--data-dir", "D"}).exitCode, 0);
  const std::string before = ReadFile(dir_ / "D" / "save.db");
  // Plays the part of the game already running. It has to be a named variable that lives until Run
  // has returned; an unnamed temporary would be destroyed at the end of its statement, before the
  // second game starts.
  DataFolderLock first(dir_ / "D");
  RunResult run = Run({"--headless", "--frames", "2", "--trace", "t.jsonl", "--data-dir", "D"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_NE(run.err.find("another pawstrike is using the data folder \"D\""), std::string::npos)
      << run.err;
  EXPECT_EQ(ReadFile(dir_ / "D" / "save.db"), before);
}

TEST_F(PawstrikeTest, AWindowRunWithoutADisplayExitsTwoSayingSo) {
  // Strips the variables inherited from the machine, so the test gives the same answer on a
  // desktop as on a build server with no screen.
  RunResult run = Run({"--frames", "3", "--data-dir", "D"},
                      "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_NE(run.err.find("no display"), std::string::npos) << run.err;

  // A video driver asked for by name is tried, display or not.
  run = Run({"--frames", "3", "--data-dir", "D"},
            "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=dummy");
  // Only the absence of this message is checked. The exit status is left open, so the test does
  // not depend on the dummy driver being able to carry a whole run.
  EXPECT_EQ(run.err.find("no display"), std::string::npos) << run.err;
}

// SDL (and the sound, video and input libraries it brings) and libepoxy (the GL entry points)
// are loaded when the game first calls into them: a headless run loads neither, a window run
// loads SDL as it opens and libepoxy as it draws. The loader's own report of the files it
// opens tells.
TEST_F(PawstrikeTest, OnlyAWindowRunLoadsSdlAndEpoxy) {
  // With LD_DEBUG=files the glibc loader writes the libraries it handles to standard error, so
  // they end up in err along with the game's own messages. The one-line checks of the other tests
  // therefore do not fit here.
  RunResult run = Run({"--headless", "--frames", "1", "--data-dir", "D"}, "env LD_DEBUG=files");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // A control for the loop below: it shows that the loader's report was captured. Without it, an
  // empty report would satisfy both checks for absence.
  EXPECT_NE(run.err.find("libsqlite3"), std::string::npos) << "the loader reports: " << run.err;
  for (const char* library : {"libSDL2", "libepoxy"})
    EXPECT_EQ(run.err.find(library), std::string::npos) << library << ": " << run.err;

  struct WindowCase {
    const char* name;
    const char* environment;
    const char* library;
  };
  // The dummy driver is enough to show SDL being loaded, because that happens as the window opens.
  // The second case keeps the inherited display settings, as libepoxy is loaded only once
  // something is drawn.
  const WindowCase windows[] = {
      {"no display", "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=dummy LD_DEBUG=files",
       "libSDL2"},
      {"a window that draws", "env LD_DEBUG=files", "libepoxy"},
  };
  for (const WindowCase& w : windows) {
    // Adds the case's name to a failure within this pass of the loop, which would otherwise not
    // show which of the two runs it came from.
    SCOPED_TRACE(w.name);
    run = Run({"--frames", "2", "--data-dir", "D"}, w.environment);
    EXPECT_NE(run.err.find(w.library), std::string::npos) << run.err;
  }
}

TEST_F(PawstrikeTest, ATraceThatCannotBeWrittenIsReportedAndFailsTheRun) {
  // On Linux /dev/full can be opened, but each write to it fails for lack of space. The fault thus
  // appears while the game runs and gives status 1, unlike a trace path that cannot be opened,
  // which is refused at the start with 2.
  RunResult run = Run({"--headless", "--frames", "5", "--trace", "/dev/full", "--data-dir", "D"});
  EXPECT_EQ(run.exitCode, 1);
  const std::string said = "cannot write trace file \"/dev/full\": No space left on device";
  const std::size_t at = run.err.find(said);
  ASSERT_NE(at, std::string::npos) << run.err;
  // Searching again from one character past the first match finds any second copy, so a failure
  // repeated on later writes must still be reported once.
  EXPECT_EQ(run.err.find(said, at + 1), std::string::npos) << "said once: " << run.err;
  // The prefix is 11 characters long, so its last occurrence at or before the message has to begin
  // exactly 11 characters ahead of it, with nothing in between.
  EXPECT_EQ(run.err.rfind("pawstrike: ", at), at - 11) << run.err;
  EXPECT_TRUE(fs::is_regular_file(dir_ / "D" / "save.db")) << "the game itself ran";
}

TEST_F(PawstrikeTest, ADamagedSaveIsMovedAsideAndItsBackupRestored) {
  ASSERT_EQ(Run({"--headless", "--frames", "2", "--data-dir", "D"}).exitCode, 0);
  const fs::path save = dir_ / "D" / "save.db";
  // The next step copies save.db alone. If changes were still waiting in the -wal file, the copy
  // would be an incomplete backup and the rest of the test would rest on a bad start.
  ASSERT_FALSE(fs::exists(save.string() + "-wal")) << "a normal exit leaves the save whole";
  fs::copy_file(save, dir_ / "D" / "save.db.backup-1");
  // Not a valid database, and easy to recognise: the same 5000 bytes are looked for later in the
  // file that was moved aside.
  const std::string damage(5000, '#');
  WriteFile(save, damage);

  RunResult run = Run({"--headless", "--frames", "2", "--trace", "t.jsonl", "--data-dir", "D"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.err.find("restored the backup"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("save.db.backup-1"), std::string::npos) << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;

  std::string aside;
  for (const auto& line : ReadTrace(dir_ / "t.jsonl")) {
    // Other events are skipped. The name of the moved file is taken from the trace rather than
    // assumed, and it is relative to the data folder, which is why D is put in front of it when
    // the file is read.
    if (line["ev"] != "save_recovered") continue;
    EXPECT_EQ(line["backup"], "save.db.backup-1");
    aside = line["damaged"].get<std::string>();
  }
  ASSERT_FALSE(aside.empty()) << "no save_recovered event";
  EXPECT_EQ(ReadFile(dir_ / "D" / aside), damage) << "the damaged save is kept as it was";
  sqlite3* db = nullptr;
  // Opens the file at the original path, which must by now hold the restored backup with a usable
  // prefs table rather than the damage written above.
  ASSERT_EQ(sqlite3_open_v2(save.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, "SELECT key, value FROM prefs", nullptr, nullptr, nullptr), SQLITE_OK)
      << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// One way of finding the data folder from the environment when no --data-dir is given, with the
// place where the save must then appear.
struct DataDirCase {
  const char* name;
  const char* env;           ///< the environment of the run, with @ for the test folder
  const char* expectedSave;  ///< under the test folder
};

void PrintTo(const DataDirCase& c, std::ostream* os) {
  *os << c.env;
}

class PawstrikeDataDirTest : public PawstrikeTest,
                             public ::testing::WithParamInterface<DataDirCase> {};

TEST_P(PawstrikeDataDirTest, FreshDataFolderIsCreatedOnFirstRun) {
  // The table is fixed at compile time but the folder is known only when the test runs, so each @
  // is replaced here. With a folder /tmp/x, HOME=@/home becomes HOME=/tmp/x/home.
  std::string env = GetParam().env;
  for (size_t at; (at = env.find('@')) != std::string::npos;)
    env.replace(at, 1, dir_.string());
  // Neither home nor xdg has been created, so the game has to make every missing level of the path
  // itself.
  RunResult run = Run({"--headless", "--frames", "1"}, env);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(fs::is_regular_file(dir_ / GetParam().expectedSave));
}

// An empty XDG_DATA_HOME must act like an unset one, as the XDG base directory rules ask. In the
// last case the shell assigns HOME for the env command, which removes XDG_DATA_HOME and passes the
// rest on to the game.
INSTANTIATE_TEST_SUITE_P(
    Cases, PawstrikeDataDirTest,
    ::testing::Values(DataDirCase{"XdgDataHome", "HOME=@/home XDG_DATA_HOME=@/xdg",
                                  "xdg/pawstrike/save.db"},
                      DataDirCase{"EmptyXdgFallsBackToHome", "HOME=@/home XDG_DATA_HOME=",
                                  "home/.local/share/pawstrike/save.db"},
                      DataDirCase{"NoXdgFallsBackToHome", "HOME=@/home env -u XDG_DATA_HOME",
                                  "home/.local/share/pawstrike/save.db"}),
    [](const auto& info) { return std::string(info.param.name); });

// Covers the two things that can stand at the --data-dir path besides an existing folder: nothing,
// where all the missing parents are created, and an ordinary file, which is refused as bad usage
// with its name in quotes.
TEST_F(PawstrikeTest, NestedDataDirIsCreatedAndAFileInItsPlaceIsRefused) {
  RunResult run = Run({"--headless", "--frames", "1", "--data-dir", "a/b/c"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(fs::is_regular_file(dir_ / "a/b/c/save.db"));

  WriteFile(dir_ / "plain", "x");
  run = Run({"--headless", "--frames", "1", "--data-dir", "plain"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("\"plain\""), std::string::npos) << run.err;
}

TEST_F(PawstrikeTest, HelpSettingsListsEverySettingWithTypeAndDefault) {
  RunResult run = Run({"--help-settings"});
  EXPECT_EQ(run.exitCode, 0);
  // The whole entry is matched, including the two spaces before the bracket, so a change of
  // layout, type or default in the settings list shows up here.
  EXPECT_NE(run.out.find("Spinner.degreesPerSecond  (float, default 90)"), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("Autoplayer.seed  (int, default 20261223)"), std::string::npos) << run.out;
}

TEST_F(PawstrikeTest, VersionAndHelp) {
  RunResult run = Run({"--version"});
  EXPECT_EQ(run.exitCode, 0);
  // "pawstrike <major>.<minor>.<patch>" and nothing else.
  ASSERT_EQ(run.out.rfind("pawstrike ", 0), 0u) << run.out;
  // Drops the 10 characters of "pawstrike " that were just checked. From "pawstrike 1.4.0" and its
  // newline this leaves 1.4.0 with the newline, which is checked and removed before the digits
  // are.
  std::string version = run.out.substr(10);
  ASSERT_FALSE(version.empty());
  EXPECT_EQ(version.back(), '\n');
  version.pop_back();
  EXPECT_EQ(std::count(version.begin(), version.end(), '.'), 2) << version;
  // Together with the count of two dots, this rules out suffixes, spaces and a second line of
  // output.
  EXPECT_EQ(version.find_first_not_of("0123456789."), std::string::npos) << version;

  run = Run({"--help"});
  EXPECT_EQ(run.exitCode, 0);
  for (const char* flag :
       {"--headless", "--dt", "--frames", "--stages", "--autoplay", "--input", "--trace",
        "--data-dir", "--set", "--help-settings", "--scene", "--version"})
    EXPECT_NE(run.out.find(flag), std::string::npos) << flag;
}

}  // namespace
}  // namespace paw
