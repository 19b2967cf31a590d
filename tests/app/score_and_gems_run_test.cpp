// The stage's score, the best score and the gems, through the executable on a fresh data
// folder and read back from its trace and save.db: a win scores its knockout, level and
// energy-left bonus; only a better score is kept and reported to the leaderboard; every fifth
// level cleared and every clear without a scratch pays a gem, and nothing else does.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/game_run.h"
#include "tests/support/save_reader.h"
#include "tests/support/temp_dir.h"

namespace paw {
namespace {

namespace fs = std::filesystem;

/// A rival with almost no energy: the cat's first strike wins the stage before the rival
/// can land one, so the clear is one without a scratch.
constexpr char kOneStrikeRival[] = " --set CatGame.levelStrength=0.01";

class ScoreAndGemsRunTest : public ::testing::Test {
 protected:
  ScoreAndGemsRunTest() {
    // A lost stage: one tap opens the fight, and nobody strikes after it.
    std::ofstream(dir_ / "in.jsonl") << R"({"frame":10,"tap":[270,700]})"
                                     << "\n";
  }

  /// One settled stage of `level` in test mode, in the data folder D that the runs share.
  void PlayStage(int level, const std::string& how) {
    const std::string args =
        "--headless --stages 1 --frames 20000 --trace t.jsonl --data-dir D"
        " --set CommonManager.testLevel=true --set CommonManager.level=" +
        std::to_string(level) + " " + how;
    ASSERT_EQ(RunGame(dir_, args), 0) << ReadText(dir_ / "err.txt");
    end_.reset();
    reports_ = 0;
    for (const auto& e : JsonLines(dir_ / "t.jsonl")) {
      if (e["ev"] == "stage_end") end_ = e;
      if (e["ev"] == "log" && e["msg"] == "Reported score successfully") ++reports_;
    }
    ASSERT_TRUE(end_) << "the stage was settled";
  }
  long long Saved(const std::string& key) {
    const auto prefs = Prefs(dir_ / "D" / "save.db");
    return prefs.count(key) ? prefs.at(key) : -1;
  }
  long long Leaderboard() {
    const auto rows =
        QueryPairs(dir_ / "D" / "save.db", "SELECT leaderboard_id, score FROM leaderboard");
    return rows.count("QELVRANKING") ? rows.at("QELVRANKING") : -1;
  }

  TempDir temp_{"pawstrike-score"};
  const fs::path dir_ = temp_.path();
  std::optional<nlohmann::json> end_;
  int reports_ = 0;
};

TEST_F(ScoreAndGemsRunTest, AWinScoresItsRuleAndOnlyABetterScoreIsKeptAndReported) {
  // Level 1, won untouched: 500 for the knockout, 20 for the level, 10 for each of the
  // cat's 26 energy points left.
  PlayStage(1, std::string("--autoplay") + kOneStrikeRival);
  EXPECT_TRUE((*end_)["clear"]);
  EXPECT_EQ((*end_)["score"], 500 + 20 * 1 + 10 * 26);
  EXPECT_TRUE((*end_)["newBest"]);
  EXPECT_EQ(Saved("BestScore"), 780);
  EXPECT_EQ(reports_, 1);
  EXPECT_EQ(Leaderboard(), 780);

  // A lost stage (one tap opens the fight, then nobody strikes) scores only the share of
  // the rival's energy it took: less than the best, which stays, unreported.
  PlayStage(1, R"(--input in.jsonl)");
  EXPECT_FALSE((*end_)["clear"]);
  EXPECT_LT((*end_)["score"].get<int>(), 500);
  EXPECT_FALSE((*end_)["newBest"]);
  EXPECT_EQ(Saved("BestScore"), 780);
  EXPECT_EQ(reports_, 0);
  EXPECT_EQ(Leaderboard(), 780);

  // Going further beats it: level 4 won untouched.
  PlayStage(4, std::string("--autoplay") + kOneStrikeRival);
  EXPECT_EQ((*end_)["score"], 500 + 20 * 4 + 10 * 26);
  EXPECT_TRUE((*end_)["newBest"]);
  EXPECT_EQ(Saved("BestScore"), 840);
  EXPECT_EQ(reports_, 1);
  EXPECT_EQ(Leaderboard(), 840);
}

TEST_F(ScoreAndGemsRunTest, EveryFifthLevelClearedAndEveryUntouchedWinPayAGem) {
  struct Case {
    const char* what;
    int level;
    std::string how;
    bool clear;
    int gems;
  };
  const std::string untouched = std::string("--autoplay") + kOneStrikeRival;
  const std::string noUntouchedGem = " --set CommonManager.gemsForUnhurtClear=0";
  const Case cases[] = {
      {"a fifth level cleared", 10, untouched + noUntouchedGem, true, 1},
      {"any other level cleared", 4, untouched + noUntouchedGem, true, 0},
      {"a clear without a scratch", 4, untouched, true, 1},
      {"both at once", 10, untouched, true, 2},
      {"a fifth level lost", 10, "--input in.jsonl", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_ / "D");
    PlayStage(c.level, c.how);
    EXPECT_EQ((*end_)["clear"], c.clear);
    EXPECT_EQ((*end_)["gems"], c.gems);
    EXPECT_EQ(Saved("Gem"), c.gems) << "a fresh wallet holds exactly the gems won";
  }
}

}  // namespace
}  // namespace paw
