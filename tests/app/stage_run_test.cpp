// Whole stages of the executable on a fresh data folder, played by the built-in player and
// read back from the trace and save.db: --stages ends the run after that many settled
// stages; every stage's scene event names its level and opponent and its fight starts with
// a tap on the main screen; the saved level and gold are what the stage_end events say.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/game_run.h"
#include "tests/support/save_reader.h"
#include "tests/support/temp_dir.h"

namespace paw {
namespace {

namespace fs = std::filesystem;

class StageRunTest : public ::testing::Test {
 protected:
  int Run(const std::string& args) const { return RunGame(dir_, args); }
  std::string Err() const { return ReadText(dir_ / "err.txt"); }
  std::vector<nlohmann::json> Trace() const { return JsonLines(dir_ / "t.jsonl"); }

  TempDir temp_{"pawstrike-stages"};
  const fs::path dir_ = temp_.path();
};

TEST_F(StageRunTest, FiveAutoplayedStagesAreTracedAndSavedAsTheySettled) {
  ASSERT_EQ(Run("--headless --autoplay --stages 5 --trace t.jsonl --data-dir D"), 0) << Err();
  const auto events = Trace();

  // One scene load per stage; each later one comes from a result control.
  struct Stage {
    nlohmann::json scene;
    std::vector<nlohmann::json> screens;
    std::vector<nlohmann::json> outcomes;
    std::vector<nlohmann::json> ends;
  };
  std::vector<Stage> stages;
  for (const auto& e : events) {
    if (e["ev"] == "scene") stages.push_back({e, {}, {}, {}});
    if (stages.empty()) continue;
    if (e["ev"] == "screen") stages.back().screens.push_back(e);
    if (e["ev"] == "outcome") stages.back().outcomes.push_back(e);
    if (e["ev"] == "stage_end") stages.back().ends.push_back(e);
  }
  ASSERT_EQ(stages.size(), 5u) << "the run ends with the fifth settled stage";

  int clears = 0, gold = 0, expectedLevel = 1;
  for (size_t i = 0; i < stages.size(); ++i) {
    SCOPED_TRACE("stage " + std::to_string(i + 1));
    const Stage& stage = stages[i];
    EXPECT_EQ(stage.scene["name"], "GameScene");
    ASSERT_TRUE(stage.scene.contains("level"));
    ASSERT_TRUE(stage.scene.contains("enemyType"));
    // The level rises with each clear and stays after a loss; the opponent follows it.
    EXPECT_EQ(stage.scene["level"], expectedLevel);
    const int level = stage.scene["level"];
    const char* expectedKind[] = {"ENEMY_ANIMAL", "ENEMY_CAT", "ENEMY_BALL"};
    EXPECT_EQ(stage.scene["enemyType"], expectedKind[level % 3]);

    // Main screen, then the fight on a tap, then the result.
    ASSERT_GE(stage.screens.size(), 3u);
    EXPECT_EQ(stage.screens[0]["ui"], "mainUI");
    EXPECT_EQ(stage.screens[1]["ui"], "inGameUI");
    ASSERT_FALSE(stage.outcomes.empty());
    ASSERT_EQ(stage.ends.size(), 1u);
    const auto& end = stage.ends[0];
    EXPECT_GE(end["t"].get<double>(), stage.outcomes[0]["t"].get<double>() + 1.5 - 1e-3)
        << "settled 1.5 s of game time after the outcome";
    const bool clear = end["clear"];
    // Failure wins: the stage is cleared exactly when the last outcome up to its settling
    // says so.
    nlohmann::json decided;
    for (const auto& outcome : stage.outcomes)
      if (outcome["frame"] <= end["frame"]) decided = outcome;
    EXPECT_EQ(clear, decided["clear"].get<bool>() && !decided["failed"].get<bool>());
    EXPECT_EQ(end["gold"], clear ? level * 5 + 95 : 0);
    EXPECT_TRUE(end["newBest"].is_boolean());
    clears += clear;
    gold += end["gold"].get<int>();
    if (clear) ++expectedLevel;
  }

  const auto prefs = Prefs(dir_ / "D" / "save.db");
  ASSERT_TRUE(prefs.count("Level") && prefs.count("Gold"));
  EXPECT_EQ(prefs.at("Level"), 1 + clears);
  EXPECT_EQ(prefs.at("Gold"), gold) << "a fresh wallet holds exactly the gold won";
}

TEST_F(StageRunTest, EachOpponentStartsTracedWithTheEnergyItsLevelGaveIt) {
  // Levels whose ratio is 10, 11 and 12 over 20: the stage scales the opponent at wake-up,
  // so its first energy event carries that value, never the component's default.
  struct Case {
    int level;
    const char* kind;
    const char* object;  // empty: the animal, whichever it is
    float base, max;
    const char* setting;
  };
  const Case cases[] = {{10, "ENEMY_CAT", "EnemyCat", 4, 8, "enemyCatEnergy"},
                        {11, "ENEMY_BALL", "BallManager", 2, 12, "ballEnergy"},
                        {12, "ENEMY_ANIMAL", "", 3, 13, "animalEnergy"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const std::string sets =
        " --set CommonManager.testLevel=true --set CommonManager.level=" + std::to_string(c.level) +
        " --set CatGame.maxStage=20 --set CatGame.levelStrength=1 --set CatGame." + c.setting +
        "Base=" + std::to_string(c.base) + " --set CatGame." + c.setting +
        "Max=" + std::to_string(c.max);
    fs::remove_all(dir_ / "D");
    ASSERT_EQ(Run("--headless --frames 3 --trace t.jsonl --data-dir D" + sets), 0) << Err();
    std::map<std::string, nlohmann::json> first;
    for (const auto& e : Trace()) {
      if (e["ev"] == "scene") {
        EXPECT_EQ(e["enemyType"], c.kind);
      }
      if (e["ev"] == "energy") first.emplace(e["object"].get<std::string>(), e);
    }
    // The player's cat and the one opponent of the stage, nothing inactive.
    ASSERT_EQ(first.size(), 2u);
    ASSERT_TRUE(first.count("PlayerCat"));
    first.erase("PlayerCat");
    if (*c.object) {
      EXPECT_EQ(first.begin()->first, c.object);
    }
    const float ratio = static_cast<float>(c.level) / 20;
    EXPECT_NEAR(first.begin()->second["value"].get<double>(), c.base + (c.max - c.base) * ratio,
                1e-4);
    EXPECT_LE(first.begin()->second["frame"].get<int>(), 1) << "written from the first frame";
  }
}

}  // namespace
}  // namespace paw
