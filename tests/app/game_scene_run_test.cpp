// A headless run of the game scene on a fresh data folder, read back from save.db and
// analytics.jsonl: the first run's progress defaults and start event, a second run changing
// none of them, analytics keys kept out of every output, and service settings checked.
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

class GameSceneRunTest : public ::testing::Test {
 protected:
  int Run(const std::string& args) const { return RunGame(dir_, args); }
  std::string err() const { return ReadText(dir_ / "err.txt"); }

  TempDir temp_{"pawstrike-game"};
  // Built from temp_, so temp_ has to stay declared above it: members are initialised in
  // declaration order.
  const fs::path dir_ = temp_.path();
};

TEST_F(GameSceneRunTest, AFreshRunSavesTheDefaultsAndSendsOneStartEventAndASecondChangesNone) {
  const std::map<std::string, int> expected = {
      {"Level", 1}, {"BestScore", 0},  {"BestDistScore", 0}, {"Gold", 0},
      {"Gem", 0},   {"PrizeIndex", 1}, {"GoogleRateDone", 4}};
  ASSERT_EQ(Run("--headless --frames 5 --data-dir D"), 0) << err();
  std::map<std::string, long long> first = Prefs(dir_ / "D" / "save.db");
  for (const auto& [key, value] : expected) {
    // The presence check has to stop the test first, because first[key] inserts a missing key with
    // the value 0. Gold, Gem, BestScore and BestDistScore are expected to be 0, so without it a
    // save lacking them would pass.
    ASSERT_TRUE(first.count(key)) << key;
    EXPECT_EQ(first[key], value) << key;
  }
  const auto events = JsonLines(dir_ / "D" / "analytics.jsonl");
  // Fatal on a wrong count, since events[0] is indexed right below.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].at("category"), "progression");
  EXPECT_EQ(events[0].at("status"), "start");
  EXPECT_EQ(events[0].at("progression"), "Stage1");
  EXPECT_TRUE(events[0].contains("time"));
  EXPECT_TRUE(events[0].contains("session"));

  ASSERT_EQ(Run("--headless --frames 5 --data-dir D"), 0) << err();
  std::map<std::string, long long> second = Prefs(dir_ / "D" / "save.db");
  for (const auto& [key, value] : expected)
    EXPECT_EQ(second[key], value) << key;
  // Equal sizes show that the second run added no key beyond those compared by value above.
  EXPECT_EQ(second.size(), first.size());
  const auto both = JsonLines(dir_ / "D" / "analytics.jsonl");
  // The log is appended to across runs: one event from each makes two, in run order, so both[0] is
  // the first run's and both[1] the second's. Their sessions must differ although the data folder
  // is the same.
  ASSERT_EQ(both.size(), 2u);
  EXPECT_EQ(both[1].at("progression"), "Stage1");
  EXPECT_NE(both[1].at("session"), both[0].at("session"));
}

TEST_F(GameSceneRunTest, TheAnalyticsEventIsTracedAndTheKeysAppearNowhere) {
  const std::string gameKey = "00112233445566778899aabbccddeeff";
  const std::string secretKey = "ffeeddccbbaa99887766554433221100ffeeddcc";
  ASSERT_EQ(Run("--headless --frames 8 --data-dir D --trace t.jsonl --set analytics.gameKey=" +
                gameKey + " --set analytics.secretKey=" + secretKey),
            0)
      << err();
  // Counted so that a trace without the event fails; the check inside the loop alone would pass on
  // a trace that has none.
  int analyticsEvents = 0;
  for (const auto& line : JsonLines(dir_ / "t.jsonl")) {
    if (line.at("ev") != "analytics") continue;
    ++analyticsEvents;
    EXPECT_EQ(line.at("progression"), "Stage1");
  }
  EXPECT_EQ(analyticsEvents, 1);
  // The trace, the log kept in the data folder and both terminal streams are searched, each for
  // both keys, after a run that did send an event.
  for (const fs::path& file :
       {dir_ / "t.jsonl", dir_ / "D" / "analytics.jsonl", dir_ / "out.txt", dir_ / "err.txt"}) {
    const std::string text = ReadText(file);
    EXPECT_EQ(text.find(gameKey), std::string::npos) << file;
    EXPECT_EQ(text.find(secretKey), std::string::npos) << file;
  }
}

TEST_F(GameSceneRunTest, ServiceSettingsNoServiceCanRunWithStopTheRunWithAReason) {
  struct Case {
    const char* set;
    const char* reason;
  };
  for (const Case& c : {Case{"review.outcome=maybe", "review.outcome"},
                        Case{"attribution.status=9", "attribution.status"},
                        Case{"gameServices.delayFrames=-1", "gameServices.delayFrames"}}) {
    // Status 2 is a refusal at start, while the other tests here expect 0 from a run that
    // completes. The message must name the setting at fault, so a refusal for some other reason
    // does not count.
    EXPECT_EQ(Run(std::string("--headless --frames 2 --data-dir D --set ") + c.set), 2) << c.set;
    EXPECT_NE(err().find(c.reason), std::string::npos) << err();
  }
}

}  // namespace
}  // namespace paw
