// The desktop sign-in and leaderboard: a profile made once and kept in save.db, scores in
// its leaderboard table beside the save store's table, and failures on demand.
#include "backends/sim/sim_game_services.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <optional>
#include <string>

#include "backends/sqlite/sqlite_store.h"
#include "engine/log_sink.h"
#include "tests/support/scene_fixture.h"
#include "tests/support/temp_dir.h"

namespace paw {
namespace {

namespace fs = std::filesystem;

class SimGameServicesTest : public ::testing::Test {
 protected:
  // The delay of two frames matches the Step(2) in the helpers below; a longer delay here would
  // leave them without an answer.
  SimGameServices::Options Options() const {
    SimGameServices::Options o;
    o.database = dir_ / "save.db";
    o.userName = "Mia";
    o.delayFrames = 2;
    return o;
  }
  /// Signs in and steps until the answer came.
  SignInResult SignIn(SimGameServices& services) {
    // Stays empty until the callback runs, which separates no answer yet from an answer of
    // failure.
    std::optional<SignInResult> answer;
    services.SignIn([&](const SignInResult& r) { answer = r; });
    EXPECT_FALSE(answer) << "answers come later";
    fixture_.Step(2);
    EXPECT_TRUE(answer);
    // If no answer came, the check above has already failed the test; the default result only
    // avoids reading an empty optional.
    return answer.value_or(SignInResult{});
  }
  // Returns empty if the callback did not run within the delay. Comparing with true or false
  // therefore also checks that an answer came.
  std::optional<bool> Report(SimGameServices& services, std::int64_t score, const char* board) {
    std::optional<bool> answer;
    services.ReportScore(score, board, [&](bool ok) { answer = ok; });
    fixture_.Step(2);
    return answer;
  }

  SceneFixture fixture_;
  TempDir temp_{"paw-games"};
  const fs::path dir_ = temp_.path();
};

// Signs in through two service objects in turn on one database. The second must give the id stored
// by the first.
TEST_F(SimGameServicesTest, SignInGivesTheProfileWhoseIdIsMadeOnceAndKept) {
  std::string firstId;
  {
    SqliteStore store(dir_ / "save.db");
    SimGameServices services(Options());
    EXPECT_FALSE(services.IsSignedIn());
    const SignInResult result = SignIn(services);
    EXPECT_TRUE(result.success);
    EXPECT_EQ(result.userName, "Mia");
    EXPECT_FALSE(result.underage);
    EXPECT_FALSE(result.userId.empty());
    EXPECT_TRUE(services.IsSignedIn());
    firstId = result.userId;
  }
  SqliteStore store(dir_ / "save.db");
  // Only the underage setting changes: it is taken from the options at each sign-in, while the id
  // comes from the database.
  auto options = Options();
  options.underage = true;
  SimGameServices services(options);
  const SignInResult again = SignIn(services);
  EXPECT_EQ(again.userId, firstId);
  EXPECT_TRUE(again.underage);
}

// The store and the service hold their own connections to save.db at the same time, so neither may
// keep the file locked or disturb the other's table.
TEST_F(SimGameServicesTest, ScoresGoToTheLeaderboardTableAndTheStoreKeepsWorkingBeside) {
  SqliteStore store(dir_ / "save.db");
  store.SetInt("Level", 3);
  store.Save();
  SimGameServices services(Options());
  SignIn(services);
  EXPECT_EQ(Report(services, 12, "QELVRANKING"), true);
  // Above the 32-bit limits of 2147483647 and 4294967295, so a narrowing anywhere on the way would
  // show in the value read back.
  EXPECT_EQ(Report(services, 5000000000LL, "QELVRANKING"), true) << "scores are 64-bit";
  // A lower score is still reported with success, but it does not replace the best one.
  EXPECT_EQ(Report(services, 7, "QELVRANKING"), true);
  EXPECT_EQ(services.BestScore("QELVRANKING"), 5000000000LL) << "the best score is kept";
  EXPECT_EQ(services.BestScore("OTHER"), std::nullopt);

  // The save store still commits while this connection is open, and reopens intact.
  store.SetInt("Gold", 100);
  EXPECT_NO_THROW(store.Save());
  SqliteStore reopened(dir_ / "save.db");
  EXPECT_EQ(reopened.GetInt("Level"), 3);
  EXPECT_EQ(reopened.GetInt("Gold"), 100);
  // The board's id must not turn up as a key among the saved values.
  EXPECT_FALSE(reopened.HasKey("QELVRANKING"));

  // Looks at the table through a plain SQLite connection, independent of the service's own
  // reading; read-only, so the check cannot change what it examines.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2((dir_ / "save.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
            SQLITE_OK);
  sqlite3_stmt* rows = nullptr;
  ASSERT_EQ(
      sqlite3_prepare_v2(db, "SELECT leaderboard_id, score FROM leaderboard", -1, &rows, nullptr),
      SQLITE_OK);
  ASSERT_EQ(sqlite3_step(rows), SQLITE_ROW);
  // The text belongs to the statement and is valid only until the next step, so it is compared
  // before stepping on.
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(rows, 0)), "QELVRANKING");
  EXPECT_EQ(sqlite3_column_int64(rows, 1), 5000000000LL);
  // Three reports to one board leave a single row.
  EXPECT_EQ(sqlite3_step(rows), SQLITE_DONE);
  // The statement goes first: sqlite3_close refuses to close a connection that still has one open.
  sqlite3_finalize(rows);
  sqlite3_close(db);
}

TEST_F(SimGameServicesTest, RequestsFailAsTheSettingsOrTheStateSay) {
  // The first three flags and the board are the setup, where signIn says whether sign-in is tried
  // at all; signedIn and reported are the expected outcome.
  struct Case {
    const char* what;
    bool signInFails;
    bool reportFails;
    bool signIn;
    const char* board;
    bool signedIn;
    bool reported;
  };
  for (const Case& c : {Case{"all well", false, false, true, "B", true, true},
                        Case{"sign-in fails", true, false, true, "B", false, false},
                        Case{"report fails", false, true, true, "B", true, false},
                        Case{"not signed in", false, false, false, "B", false, false},
                        Case{"no leaderboard id", false, false, true, "", true, false}}) {
    // All cases use the same file. The fourth follows cases that signed in and still expects to be
    // signed out, so the signed-in state belongs to the service object and not to the database.
    SqliteStore store(dir_ / "save.db");
    auto options = Options();
    options.signInFails = c.signInFails;
    options.reportFails = c.reportFails;
    SimGameServices services(options);
    if (c.signIn) {
      EXPECT_EQ(SignIn(services).success, c.signedIn) << c.what;
    }
    EXPECT_EQ(services.IsSignedIn(), c.signedIn) << c.what;
    // A refused report must still be answered with false; an empty result would fail here.
    EXPECT_EQ(Report(services, 1, c.board), c.reported) << c.what;
  }
}

TEST_F(SimGameServicesTest, AnUnusableDatabaseFailsTheRequestsInsteadOfTheGame) {
  LogSinks::SetEchoToStderr(false);
  auto options = Options();
  // SQLite can create a missing file but not a missing folder, so opening this path fails.
  options.database = dir_ / "no-such-folder" / "save.db";
  SimGameServices services(options);
  // The helper also checks that the failure arrives through the callback after the delay, like any
  // other answer.
  EXPECT_FALSE(SignIn(services).success);
  LogSinks::SetEchoToStderr(true);
  EXPECT_FALSE(fixture_.errors().empty());
}

TEST_F(SimGameServicesTest, AnAnswerAfterTheServiceIsGoneIsAFailure) {
  // Declared outside the block because the callback writes to it after the service has been
  // destroyed.
  std::optional<bool> answer;
  {
    SqliteStore store(dir_ / "save.db");
    SimGameServices services(Options());
    services.ReportScore(3, "B", [&](bool ok) { answer = ok; });
  }
  // The answer falls due only now, with the service and the store gone. The caller still gets it,
  // as false, and is not left waiting.
  fixture_.Step(2);
  EXPECT_EQ(answer, false);
}

}  // namespace
}  // namespace paw
