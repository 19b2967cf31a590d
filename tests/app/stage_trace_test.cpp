// The stage's trace events and the --stages limit, against a small stage built in the test:
// the scene event's level and opponent, each outcome, screen and settling written once, on
// its change; what a settled stage says (cleared, gold won, new best) as the flags stood when
// it was settled; and the run asked to end in the frame a stage's result buttons appear.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/stage_limit.h"
#include "app/stage_trace.h"
#include "app/trace_writer.h"
#include "platform/store.h"
#include "tests/app/small_stage_scene.h"
#include "tests/support/scene_fixture.h"
#include "tests/support/temp_dir.h"

namespace paw {
namespace {

class StageTraceTest : public ::testing::Test, public SceneFixture {
 protected:
  void Load(const SmallStageOptions& options = {}) {
    LoadScene("SmallStage", [this, options] { BuildSmallStage(options, stage_); });
  }

  /// Taps empty space (the right edge, level with the middle) in the next frame.
  void Tap() {
    InputFrame& next = runtime().nextInput();
    next.pointerPosition = {Screen::width() * 0.95f, Screen::height() * 0.5f, 0};
    next.pointerDown = true;
  }

  std::vector<nlohmann::json> Events(const std::string& ev = "") { return Events(trace_, "t", ev); }
  std::vector<nlohmann::json> Events(TraceWriter& trace, const std::string& file,
                                     const std::string& ev) {
    trace.Flush();
    std::vector<nlohmann::json> events;
    std::ifstream in(dir_.path() / (file + ".jsonl"));
    for (std::string line; std::getline(in, line);) {
      auto e = nlohmann::json::parse(line);
      if (ev.empty() || e["ev"] == ev) events.push_back(e);
    }
    return events;
  }

  TempDir dir_{"pawstrike-stage-trace"};
  TraceWriter trace_{dir_.path() / "t.jsonl"};
  SmallStage stage_;
};

TEST_F(StageTraceTest, TheSceneEventSaysTheLevelAndTheOpponentOfAStage) {
  struct Case {
    int level;
    CatGame::EnemyType type;
    const char* name;
  };
  runtime().AddObserver(trace_);
  StageTrace watching(trace_, runtime());
  const Case cases[] = {{1, CatGame::EnemyType::ENEMY_CAT, "ENEMY_CAT"},
                        {2, CatGame::EnemyType::ENEMY_BALL, "ENEMY_BALL"},
                        {30, CatGame::EnemyType::ENEMY_ANIMAL, "ENEMY_ANIMAL"}};
  for (const Case& c : cases)
    Load({c.level, true, c.type});
  Load({7, /*withStage=*/false});
  const auto scenes = Events("scene");
  ASSERT_EQ(scenes.size(), 4u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(scenes[i]["name"], "SmallStage");
    EXPECT_EQ(scenes[i]["level"], cases[i].level);
    EXPECT_EQ(scenes[i]["enemyType"], cases[i].name);
  }
  // Without a stage component the event is the plain one.
  EXPECT_EQ(scenes[3],
            (nlohmann::json{{"frame", 0}, {"t", 0.0}, {"ev", "scene"}, {"name", "SmallStage"}}));
  runtime().RemoveObserver(trace_);
}

TEST_F(StageTraceTest, EachChangeIsWrittenOnceAndTheStageEndsOnce) {
  StageTrace watching(trace_, runtime());
  Load({4});
  Step(10);
  Tap();
  Step(10);
  stage_.manager->isStageClear = true;
  Simulate(6);  // the result, its settling 1.5 s later and its buttons 1.5 s after that
  EXPECT_TRUE(stage_.screens->resultButtonsShown());

  const auto outcomes = Events("outcome");
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_EQ(outcomes[0]["clear"], true);
  EXPECT_EQ(outcomes[0]["failed"], false);
  std::vector<std::string> shown, roles;
  for (const auto& e : Events("screen")) {
    shown.push_back(e["name"]);
    roles.push_back(e["ui"]);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"MainUI", "InGameUI", "ResultUI"}));
  EXPECT_EQ(roles, (std::vector<std::string>{"mainUI", "inGameUI", "resultUI"}));
  const auto ends = Events("stage_end");
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0]["clear"], true);
  EXPECT_EQ(ends[0]["gold"], 4 * 5 + 95);
  EXPECT_EQ(ends[0]["newBest"], false);
  EXPECT_EQ(Store::GetInt("Gold"), 4 * 5 + 95);
  // Settled 1.5 s of game time after the result opened.
  const double opened = Events("screen").back()["t"];
  EXPECT_NEAR(ends[0]["t"].get<double>() - opened, 1.5, 2.0 / 60);
}

TEST_F(StageTraceTest, TheSettledStageIsWhatTheFlagsSaidWhenItWasSettled) {
  struct Case {
    const char* name;
    bool clearFirst;
    bool failLater;  // the player's cat beaten too before the settling
    int score;       // above the stored best: a new best
    bool clear;
    int gold;
    bool newBest;
    int outcomes;
  };
  const Case cases[] = {
      {"Cleared", true, false, 0, true, 100, false, 1},
      {"Failed", false, true, 0, false, 0, false, 1},
      {"ClearedThenBeaten", true, true, 0, false, 0, false, 2},
      {"ClearedWithANewBest", true, false, 3, true, 100, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TraceWriter trace(dir_.path() / (std::string(c.name) + ".jsonl"));
    StageTrace watching(trace, runtime());
    store().SetInt("Gold", 40);  // gold from earlier stages is not gold won
    Load({1});
    Step(5);  // the screen manager starts, with the stage's score at 0
    stage_.manager->score = c.score;
    if (c.clearFirst) stage_.manager->isStageClear = true;
    Step(30);
    if (c.failLater) {
      stage_.manager->isStageClear = false;
      stage_.manager->isStageFailed = true;
    }
    Simulate(4);
    const auto ends = Events(trace, c.name, "stage_end");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0]["clear"], c.clear);
    EXPECT_EQ(ends[0]["gold"], c.gold);
    EXPECT_EQ(ends[0]["newBest"], c.newBest);
    EXPECT_EQ(Store::GetInt("Gold"), 40 + c.gold);
    EXPECT_EQ(static_cast<int>(Events(trace, c.name, "outcome").size()), c.outcomes);
  }
}

TEST_F(StageTraceTest, TheRunEndsInTheFrameTheLastAskedForStageShowsItsButtons) {
  StageLimit limit(runtime(), 2);
  for (int stage = 1; stage <= 2; ++stage) {
    Load({stage});
    stage_.manager->isStageFailed = true;
    while (!stage_.screens->resultButtonsShown()) {
      EXPECT_FALSE(runtime().quitRequested());
      ASSERT_LT(Time::frameCount(), 2000) << "the stage settles";
      Step();
    }
    EXPECT_EQ(limit.settled(), stage);
    // The first stage does not end the run; its buttons staying up count only once.
    Step(30);
    EXPECT_EQ(limit.settled(), stage);
  }
  EXPECT_TRUE(runtime().quitRequested());
}

TEST(StageTraceNames, EveryEnemyTypeHasItsDeclaredName) {
  EXPECT_EQ(StageTrace::EnemyTypeName(CatGame::EnemyType::ENEMY_ANIMAL), "ENEMY_ANIMAL");
  EXPECT_EQ(StageTrace::EnemyTypeName(CatGame::EnemyType::ENEMY_CAT), "ENEMY_CAT");
  EXPECT_EQ(StageTrace::EnemyTypeName(CatGame::EnemyType::ENEMY_BALL), "ENEMY_BALL");
  EXPECT_EQ(StageTrace::EnemyTypeName(CatGame::EnemyType::ENEMYTYPE_COUNT), "ENEMYTYPE_COUNT");
}

}  // namespace
}  // namespace paw
