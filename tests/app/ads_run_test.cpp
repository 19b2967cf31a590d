// Ads in whole runs of the executable, read back from the trace, analytics.jsonl and save.db:
// an "ad" event for everything the networks do, a rewarded ad paying the free gold once,
// injected show failures that never leave the game paused, and the ad settings checked.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/game_run.h"
#include "tests/support/temp_dir.h"

namespace paw {
namespace {

namespace fs = std::filesystem;

class AdsRunTest : public ::testing::Test {
 protected:
  int Run(const std::string& args) const { return RunGame(dir_, args); }
  std::string Err() const { return ReadText(dir_ / "err.txt"); }
  std::vector<nlohmann::json> Lines(const fs::path& file) const { return JsonLines(dir_ / file); }
  void Script(const std::vector<std::string>& lines) const {
    std::ofstream out(dir_ / "input.jsonl");
    for (const std::string& line : lines)
      out << line << "\n";
  }
  int Gold() const {
    int gold = -1;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2((dir_ / "D" / "save.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
      sqlite3_stmt* row = nullptr;
      if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = 'Gold'", -1, &row, nullptr) ==
              SQLITE_OK &&
          sqlite3_step(row) == SQLITE_ROW)
        gold = sqlite3_column_int(row, 0);
      sqlite3_finalize(row);
    }
    sqlite3_close(db);
    return gold;
  }

  TempDir temp_{"pawstrike-ads"};
  const fs::path dir_ = temp_.path();
};

TEST_F(AdsRunTest, ARewardedAdForTheFreeGoldIsTracedStepByStepAndPaysOnce) {
  // The free gold pressed once the video network has loaded (0.5 s to start, 1 s to load).
  Script({R"({"frame":120,"click":"freeCoinButton"})"});
  ASSERT_EQ(Run("--headless --frames 1000 --input input.jsonl --trace t.jsonl --data-dir D"), 0)
      << Err();
  std::vector<std::string> rewarded;
  for (const auto& e : Lines("t.jsonl")) {
    if (e["ev"] != "ad") continue;
    for (const char* field : {"network", "kind", "event", "outcome"})
      ASSERT_TRUE(e.contains(field) && e[field].is_string()) << e.dump();
    if (e["kind"] == "rewarded" && e["network"] == "vexaads")
      rewarded.push_back(e["event"].get<std::string>() + " " + e["outcome"].get<std::string>());
  }
  EXPECT_EQ(rewarded, (std::vector<std::string>{"request sent", "load filled", "show started",
                                                "close completed", "reward earned", "request sent",
                                                "load filled"}))
      << "a completed ad loads its unit again";
  // The fight under the main screen may end meanwhile, with an interstitial.
  int rewardedEvents = 0;
  for (const auto& e : Lines("D/analytics.jsonl"))
    if (e.value("category", "") == "ad" && e["adType"] == "rewarded_video") {
      ++rewardedEvents;
      EXPECT_EQ(e["sdk"], "VexaADS");
      EXPECT_EQ(e["placement"], "1");
    }
  EXPECT_EQ(rewardedEvents, 1);
  EXPECT_EQ(Gold(), 300);
}

TEST_F(AdsRunTest, InjectedShowFailuresNeverLeaveTheGamePaused) {
  // Into the fight, then restart it from the pause screen: the second scene's banner network
  // has a rewarded unit (loaded 1 s after the restart), whose ad pauses the game; its show
  // fails. The free gold is pressed before the fight that runs under the main screen is over.
  Script({R"({"frame":10,"tap":[270,600]})", R"({"frame":30,"click":"PauseButton"})",
          R"({"frame":40,"click":"RestartButton"})", R"({"frame":130,"click":"freeCoinButton"})"});
  ASSERT_EQ(Run("--headless --frames 500 --input input.jsonl --trace t.jsonl --data-dir D "
                "--set ads.showFails=true"),
            0)
      << Err();
  double failedAt = -1;
  int failedFrame = 0;
  double lastTime = -1;
  int lastFrame = 0;
  for (const auto& e : Lines("t.jsonl")) {
    if (e["ev"] == "ad" && e["event"] == "show" && e["kind"] == "rewarded") {
      EXPECT_EQ(e["network"], "admob");
      EXPECT_EQ(e["outcome"], "failed");
      failedAt = e["t"];
      failedFrame = e["frame"];
    }
    lastTime = e["t"];
    lastFrame = e["frame"];
  }
  ASSERT_GE(failedAt, 0) << "the free gold asked for the banner network's rewarded ad";
  ASSERT_GT(lastFrame, failedFrame + 200);
  // Game time runs on after the failure: frames of 1/60 s, unpaused.
  EXPECT_NEAR(lastTime - failedAt, (lastFrame - failedFrame) / 60.0, 0.1);
  EXPECT_EQ(Gold(), 0) << "an ad that was not shown pays nothing";
}

TEST_F(AdsRunTest, SixAutoplayedStagesShowInterstitialsOnTheTurnsOfTheRule) {
  ASSERT_EQ(Run("--headless --autoplay --stages 6 --trace t.jsonl --data-dir D "
                "--set ads.fillRate=1"),
            0)
      << Err();
  // Per stage (one scene load each): its settling, the interstitials shown and the analytics
  // ad events sent in it.
  struct Stage {
    int ends = 0;
    int shown = 0;
    int analytics = 0;
  };
  std::vector<Stage> stages;
  for (const auto& e : Lines("t.jsonl")) {
    if (e["ev"] == "scene") stages.emplace_back();
    if (stages.empty()) continue;
    if (e["ev"] == "stage_end") ++stages.back().ends;
    if (e["ev"] == "ad" && e["kind"] == "interstitial" && e["event"] == "show") {
      EXPECT_EQ(e["outcome"], "started");
      ++stages.back().shown;
    }
    if (e["ev"] == "analytics" && e["category"] == "ad") {
      EXPECT_EQ(e["adType"], "interstitial");
      EXPECT_EQ(e["sdk"], "admob");
      ++stages.back().analytics;
    }
  }
  ASSERT_EQ(stages.size(), 6u);
  for (size_t i = 0; i < stages.size(); ++i) {
    SCOPED_TRACE("stage " + std::to_string(i + 1));
    EXPECT_EQ(stages[i].ends, 1);
    // Every second request shows nothing: the 1st, 3rd and 5th stage ends show one.
    const int expected = i % 2 == 0 ? 1 : 0;
    EXPECT_EQ(stages[i].shown, expected);
    EXPECT_EQ(stages[i].analytics, expected);
  }
  int logged = 0;
  for (const auto& e : Lines("D/analytics.jsonl"))
    if (e.value("category", "") == "ad") {
      ++logged;
      EXPECT_EQ(e["action"], "show");
      EXPECT_EQ(e["adType"], "interstitial");
      EXPECT_EQ(e["sdk"], "admob");
      EXPECT_EQ(e["placement"], "1");
    }
  EXPECT_EQ(logged, 3);

  // With every show failing the stages go on all the same.
  ASSERT_EQ(Run("--headless --autoplay --stages 4 --trace t.jsonl --data-dir E "
                "--set ads.fillRate=1 --set ads.showFails=true"),
            0)
      << Err();
  int ends = 0, failed = 0;
  for (const auto& e : Lines("t.jsonl")) {
    ends += e["ev"] == "stage_end";
    failed += e["ev"] == "ad" && e["event"] == "show" && e["outcome"] == "failed";
  }
  EXPECT_EQ(ends, 4);
  EXPECT_EQ(failed, 2);
}

TEST_F(AdsRunTest, AdSettingsOutOfRangeStopTheRunWithTheirReason) {
  for (const char* bad : {"ads.fillRate=1.5", "ads.sdkThreads=0", "ads.loadSeconds=-1"}) {
    EXPECT_EQ(Run(std::string("--headless --frames 1 --data-dir D --set ") + bad), 2) << bad;
    const std::string key = std::string(bad).substr(0, std::string(bad).find('='));
    EXPECT_NE(Err().find(key), std::string::npos) << Err();
  }
}

}  // namespace
}  // namespace paw
