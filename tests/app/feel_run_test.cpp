// Three autoplayed stages of the executable (a cat, the balls, an animal), read back from the
// trace: the sounds of the fight and of each result are there, named after what played them;
// and the hit feedback (flashes, puffs, shakes, the bars' trails) changes nothing of the
// game: with it left out, the trace is the same to the byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/game_run.h"
#include "tests/support/temp_dir.h"

namespace paw {
namespace {

namespace fs = std::filesystem;

class FeelRunTest : public ::testing::Test {
 protected:
  int Run(const std::string& args) const { return RunGame(dir_, args); }
  std::string Read(const std::string& name) const { return ReadText(dir_ / name); }
  /// A data folder that has been played a moment, so that both runs of a comparison start
  /// from the same save (the local profile is made at the first sign-in).
  void Seed(const std::string& folder) {
    ASSERT_EQ(Run("--headless --frames 10 --data-dir " + folder), 0) << Read("err.txt");
  }
  void Copy(const std::string& from, const std::string& to) {
    fs::copy(dir_ / from, dir_ / to, fs::copy_options::recursive);
  }

  TempDir temp_{"pawstrike-feel"};
  const fs::path dir_ = temp_.path();
};

constexpr char kThreeStages[] = "--headless --autoplay --stages 3 --trace ";

TEST_F(FeelRunTest, TheHitFeedbackLeavesTheTraceTheSameToTheByte) {
  Seed("Seed");
  Copy("Seed", "With");
  Copy("Seed", "Without");
  ASSERT_EQ(Run(std::string(kThreeStages) + "with.jsonl --data-dir With"), 0) << Read("err.txt");
  ASSERT_EQ(Run(std::string(kThreeStages) +
                "without.jsonl --data-dir Without --set HitFeedback.enabled=false"),
            0)
      << Read("err.txt");
  const std::string with = Read("with.jsonl"), without = Read("without.jsonl");
  ASSERT_GT(with.size(), 1000u);
  EXPECT_NE(with.find("\"soft_hit\""), std::string::npos) << "the stages had hits";
  EXPECT_TRUE(with == without) << "the feedback changed what the game did";
}

TEST_F(FeelRunTest, TheTraceHasTheSoundsOfTheHitsAndOfEveryResult) {
  ASSERT_EQ(Run(std::string(kThreeStages) + "t.jsonl --data-dir D"), 0) << Read("err.txt");
  std::map<std::string, int> sounds;
  int results = 0, stageEnds = 0;
  std::istringstream lines(Read("t.jsonl"));
  for (std::string line; std::getline(lines, line);) {
    const auto e = nlohmann::json::parse(line);
    if (e["ev"] == "stage_end") ++stageEnds;
    if (e["ev"] != "sound") continue;
    ASSERT_TRUE(e.contains("object")) << line;
    const std::string sound = e["sound"];
    ++sounds[sound + "@" + e["object"].get<std::string>()];
    if (sound == "stage_cleared" || sound == "stage_failed") ++results;
  }
  ASSERT_EQ(stageEnds, 3);
  EXPECT_EQ(results, 3) << "one result sound a stage";
  EXPECT_GT(sounds["swing@PlayerCat"], 0) << "the player's strikes";
  EXPECT_GT(sounds["soft_hit@EnemyCat"] + sounds["hard_hit@EnemyCat"], 0) << "hits on the cat";
  EXPECT_GT(sounds["ball_throw@BallManager"], 0);
  EXPECT_GT(sounds["ball_pop@BallManager"], 0) << "balls struck away";
  EXPECT_GT(sounds["click@ScreenSounds"], 0) << "the result buttons pressed";
}

}  // namespace
}  // namespace paw
