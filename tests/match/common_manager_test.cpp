// The game manager through the moments of a loaded "GameScene": wake-up defaults and level,
// the start requests, GameEnd's gold, level, analytics, rating countdown, review prompt and
// best score, the continue allowance and the reload.
#include "match/common_manager.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "economy/shop.h"
#include "platform/audio.h"
#include "scenes/game_scene.h"
#include "tests/support/fake_services.h"
#include "tests/support/log_capture.h"
#include "tests/support/scene_fixture.h"

namespace paw {

// Lets the tests hand out the two rewards directly, without playing an ad or buying anything. It
// stands in the named namespace because a class inside the unnamed one below would be a different
// type from any that a header could declare.
class CommonManagerAccess {
 public:
  static void SuccessSaveMe(CommonManager& manager) { manager.SuccessSaveMe(); }
  static void SuccessFreeGem(CommonManager& manager) { manager.SuccessFreeGem(); }
};

namespace {

// Each test gets a store, a runtime and fake services of its own. What a test puts in the store or
// the settings has to be there before the load, since waking the scene reads it.
class CommonManagerTest : public ::testing::Test {
 protected:
  // The scene has to be known by name before the first load asks for it.
  CommonManagerTest() { RegisterGameScene(); }

  /// Loads "GameScene" (waking it) and runs its first frame (starting it).
  CommonManager& Load() {
    fixture_.runtime().LoadSceneNow(kGameSceneName);
    fixture_.Step();
    return manager();
  }
  // Looked up anew at each call, because a reload replaces the manager. A reference kept over a
  // Restart and the next frame would point at the old object.
  CommonManager& manager() { return *CommonManager::commonManager; }
  MemoryStore& store() { return fixture_.store(); }
  // SetFromText answers with an empty optional when it takes the value. A failed ASSERT leaves
  // only this helper, so the calling test runs on.
  void Set(const char* key, const char* value) {
    ASSERT_EQ(Settings::SetFromText(key, value), std::nullopt);
  }
  /// Ends `count` stages as failures.
  void FailStages(int count) {
    // One loaded manager ends all the stages, with no frame or reload in between.
    for (int i = 0; i < count; ++i)
      manager().GameEnd();
  }

  // Built in this order and destroyed in reverse, so the fake services come after the scene
  // fixture and go before it.
  SceneFixture fixture_;
  FakeServices services_;
};

TEST_F(CommonManagerTest, AFirstRunWritesTheDefaultsAndASecondRunChangesNone) {
  Load();
  fixture_.Step(3);
  const std::vector<std::pair<std::string, int>> expected = {
      {"Level", 1}, {"BestScore", 0},  {"BestDistScore", 0}, {"Gold", 0},
      {"Gem", 0},   {"PrizeIndex", 1}, {"GoogleRateDone", 4}};
  for (const auto& [key, value] : expected) {
    EXPECT_TRUE(store().HasKey(key)) << key;
    EXPECT_EQ(store().GetInt(key), value) << key;
  }
  EXPECT_FALSE(store().HasKey("RateCount")) << "only the first stage end creates it";
  EXPECT_FALSE(store().HasKey("RateMax"));

  // The reload happens at the end of the first of these frames. The second wake then finds all the
  // keys present and must leave their values alone.
  manager().Restart();
  fixture_.Step(4);
  for (const auto& [key, value] : expected)
    EXPECT_EQ(store().GetInt(key), value) << key;
}

TEST_F(CommonManagerTest, WakeReadsTheSavedLevelAndSeedsTheSharedGenerator) {
  store().SetInt("Level", 7);
  // Only the wake runs here, without a first frame: a single draw from the shared generator by a
  // starting or updating component would shift the sequence compared below.
  fixture_.runtime().LoadSceneNow(kGameSceneName);
  EXPECT_EQ(manager().level, 7);
  XorShift128 expected(7);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(Random::Range(0, 1000), expected.Range(0, 1000));
}

TEST_F(CommonManagerTest, TestModeWritesTheSceneLevelAtEveryWakeSoAClearDoesNotAdvance) {
  struct Case {
    const char* testLevel;
    int stored;
    int levelAfterWake;
    int levelAfterClearAndReload;
  };
  // In test mode the stored 9 becomes 5 at wake, and the reload writes 5 again over whatever the
  // clear saved. Without it the store wins over the setting: 9 stays, the clear saves 10, and the
  // reload reads 10.
  for (const Case& c : {Case{"true", 9, 5, 5}, Case{"false", 9, 9, 10}}) {
    Set("CommonManager.testLevel", c.testLevel);
    Set("CommonManager.level", "5");
    store().SetInt("Level", c.stored);
    Load();
    EXPECT_EQ(manager().level, c.levelAfterWake) << c.testLevel;
    EXPECT_EQ(store().GetInt("Level"), c.levelAfterWake) << c.testLevel;
    manager().isStageClear = true;
    manager().GameEnd();
    manager().Restart();
    fixture_.Step();
    EXPECT_EQ(manager().level, c.levelAfterClearAndReload) << c.testLevel;
  }
}

TEST_F(CommonManagerTest, StartAsksFor60FramesSignsInAndSendsTheStartEventAfterInitialising) {
  store().SetInt("Level", 3);
  // Capturing starts before the load so that no line logged while waking or starting is missed.
  LogCapture log;
  Load();
  EXPECT_EQ(Application::targetFrameRate(), 60);
  EXPECT_EQ(services_.gameServices->signInCalls, 1);
  // The order of the list matters as well: no event may go out before the initialisation.
  EXPECT_EQ(services_.analytics->calls,
            (std::vector<std::string>{"init", "progression start Stage3 0"}));
  // The answer to the sign-in is logged in a later frame than the request. It is one log entry
  // with line breaks inside, not three.
  fixture_.Step();
  EXPECT_EQ(log.info, (std::vector<std::string>{"Username: Tom\nUser ID: 42\nIsUnderage: False"}));
}

TEST_F(CommonManagerTest, TheSignInLineAppearsOnlyForASuccessAndOnlyWhenNotSignedInYet) {
  struct Case {
    const char* what;
    bool signedIn;
    SignInResult answer;
    int signInCalls;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"underage",
       false,
       {true, "Ann", "u-7", true},
       1,
       {"Username: Ann\nUser ID: u-7\nIsUnderage: True"}},
      {"failure", false, {false, "Ann", "u-7", false}, 1, {}},
      {"already signed in", true, {true, "Ann", "u-7", false}, 0, {}},
  };
  // The fake services outlive each load, so the call count goes back to 0 for each case, and a new
  // capture keeps out the lines of the case before.
  for (const Case& c : cases) {
    services_.gameServices->signedIn = c.signedIn;
    services_.gameServices->signInAnswer = c.answer;
    services_.gameServices->signInCalls = 0;
    LogCapture log;
    Load();
    fixture_.Step(2);
    EXPECT_EQ(services_.gameServices->signInCalls, c.signInCalls) << c.what;
    EXPECT_EQ(log.info, c.lines) << c.what;
  }
}

TEST_F(CommonManagerTest, GameEndPaysAClearAdvancesTheSavedLevelAndLeavesLevelUntilReload) {
  struct Case {
    int level;
    bool clear;
    int gold;
    int savedLevel;
    const char* event;
  };
  // Both rewards fit 100 gold plus 5 for each level past the first: level 10 pays 100 + 9 * 5 =
  // 145. A failure pays nothing and keeps the saved level.
  for (const Case& c : {Case{1, true, 100, 2, "progression complete Stage1 0"},
                        Case{10, true, 145, 11, "progression complete Stage10 0"},
                        Case{4, false, 0, 4, "progression fail Stage4 0"}}) {
    SCOPED_TRACE(c.event);
    store().SetInt("Level", c.level);
    store().SetInt("Gold", 0);
    Load();
    // Drops the events sent by the start, leaving just the one that GameEnd sends.
    services_.analytics->calls.clear();
    manager().isStageClear = c.clear;
    manager().isStageFailed = !c.clear;
    // False means no new best score: the score is still 0, which does not beat the stored 0.
    EXPECT_FALSE(manager().GameEnd());
    EXPECT_EQ(store().GetInt("Gold"), c.gold);
    EXPECT_EQ(store().GetInt("Level"), c.savedLevel);
    EXPECT_EQ(manager().level, c.level);
    EXPECT_EQ(services_.analytics->calls, std::vector<std::string>{c.event});
  }
}

TEST_F(CommonManagerTest, TheLevelBarShowsThePrizeGroupsProgressAndFillsWithAClear) {
  struct Case {
    int level;
    float atWake, afterClear;
  };
  // Groups of five levels, each ending in a prize; a damaged save's level below 1 too.
  for (const Case& c : {Case{1, 0, 0.2f}, Case{3, 0.4f, 0.6f}, Case{5, 0.8f, 1}, Case{6, 0, 0.2f},
                        Case{0, 0.8f, 1}, Case{-3, 0.2f, 0.4f}}) {
    SCOPED_TRACE(c.level);
    store().SetInt("Level", c.level);
    Load();
    // The ratio is the level's place in its group of five, counted from 0, over 5. Level 3 gives 2
    // / 5 = 0.4. Below 1 the place still counts upwards: level 0 is the last of its group, 4 / 5 =
    // 0.8, and -3 is the second, 1 / 5 = 0.2.
    EXPECT_FLOAT_EQ(manager().stageProgressRatio, c.atWake);
    manager().isStageClear = true;
    manager().GameEnd();
    // A clear adds one fifth to the value at wake, so the last level of a group shows a full bar
    // and not the empty one of the next group.
    EXPECT_FLOAT_EQ(manager().stageProgressRatio, c.afterClear);
  }
}

TEST_F(CommonManagerTest, AFailedStageStillCountsDownTheRatingAndTheReviewPrompt) {
  Load();
  manager().isStageFailed = true;
  manager().GameEnd();
  // The key did not exist before this call, so the countdown was created at 4 and lowered in the
  // same stage end.
  EXPECT_EQ(store().GetInt("RateCount"), 3);
  EXPECT_EQ(store().GetInt("GoogleRateDone"), 3);
}

TEST_F(CommonManagerTest, TheRatingCountdownRestartsWithAnIntervalFiveLongerEachTime) {
  Load();
  struct Step {
    int stageEnds;
    int rateCount;
    std::optional<int> rateMax;
  };
  int ended = 0;
  // The first countdown runs 3, 2, 1 and on the fourth end reaches 0, which restarts it at 8 and
  // stores 13 as the next interval. Seven more ends bring 8 down to 1, the twelfth restarts at 13
  // and stores 18, and thirteen more, at 25, restart at 18 and store 23.
  for (const Step& s :
       {Step{1, 3, std::nullopt}, Step{2, 2, std::nullopt}, Step{3, 1, std::nullopt},
        Step{4, 8, 13}, Step{11, 1, 13}, Step{12, 13, 18}, Step{25, 18, 23}}) {
    // The table counts stage ends from the load, so only the difference to the row before is
    // played.
    FailStages(s.stageEnds - ended);
    ended = s.stageEnds;
    EXPECT_EQ(store().GetInt("RateCount"), s.rateCount) << "after " << ended << " stage ends";
    // A missing key is compared as an empty optional, which tells it apart from a stored 0.
    EXPECT_EQ(
        store().HasKey("RateMax") ? std::optional<int>(store().GetInt("RateMax")) : std::nullopt,
        s.rateMax)
        << "after " << ended << " stage ends";
  }
}

TEST_F(CommonManagerTest, GameEndFlushesAfterTheDecrementAndAgainAfterARestart) {
  Load();
  // Each stage end: one flush for "RateCount", one by the review prompt; the fourth adds the
  // flush after the restart of the countdown.
  std::vector<int> flushes;
  for (int i = 0; i < 4; ++i) {
    // The store's flush count keeps running, through the load too, so each stage end is measured
    // as a difference.
    const int start = store().saveCount();
    manager().GameEnd();
    flushes.push_back(store().saveCount() - start);
    EXPECT_EQ(store().pendingCount(), i == 3 ? 2u : 0u)
        << "the prompt count and its next interval wait for a later flush";
  }
  EXPECT_EQ(flushes, (std::vector<int>{2, 2, 2, 3}));
}

TEST_F(CommonManagerTest, OnlyAStrictlyGreaterScoreIsStoredAndReported) {
  struct Case {
    int score;
    bool newBest;
    int storedAfter;
  };
  for (const Case& c : {Case{4, false, 5}, Case{5, false, 5}, Case{6, true, 6}}) {
    store().SetInt("BestScore", 5);
    services_.gameServices->reports.clear();
    Load();
    // Set after the load, because each load brings a new manager.
    manager().score = c.score;
    EXPECT_EQ(manager().GameEnd(), c.newBest) << c.score;
    EXPECT_EQ(store().GetInt("BestScore"), c.storedAfter) << c.score;
    EXPECT_EQ(manager().GetBestScore(), c.storedAfter) << c.score;
    // Fatal on a wrong count, so that the first report is read only if there is one.
    ASSERT_EQ(services_.gameServices->reports.size(), c.newBest ? 1u : 0u) << c.score;
    if (c.newBest) {
      EXPECT_EQ(services_.gameServices->reports[0].score, c.score);
      EXPECT_EQ(services_.gameServices->reports[0].leaderboardId, "QELVRANKING");
    }
  }
}

TEST_F(CommonManagerTest, TheReportGoesToTheLeaderboardOfTheSettingAndItsOutcomeIsLogged) {
  struct Case {
    bool taken;
    const char* line;
  };
  Set(CommonManager::kLeaderboardIdSetting, "WEEKLY");
  for (const Case& c :
       {Case{true, "Reported score successfully"}, Case{false, "Failed to report score"}}) {
    services_.gameServices->reportAnswer = c.taken;
    services_.gameServices->reports.clear();
    // The first round stores 9 as the best score. Without this reset the second round's 9 would
    // only equal it, and nothing would be reported.
    store().SetInt("BestScore", 0);
    Load();
    fixture_.Step(2);  // the sign-in line goes by before the report
    // Opened only now, so the capture holds the outcome of the report and no sign-in line.
    LogCapture log;
    manager().score = 9;
    manager().GameEnd();
    EXPECT_TRUE(log.info.empty()) << "the outcome arrives later";
    fixture_.Step();
    EXPECT_EQ(log.info, std::vector<std::string>{c.line});
    ASSERT_EQ(services_.gameServices->reports.size(), 1u);
    EXPECT_EQ(services_.gameServices->reports[0].leaderboardId, "WEEKLY");
  }
}

TEST_F(CommonManagerTest, OneContinueCanBeBoughtPerSceneLoad) {
  Load();
  EXPECT_TRUE(manager().IsContinueEnable());
  CommonManagerAccess::SuccessSaveMe(manager());
  EXPECT_FALSE(manager().IsContinueEnable());
  EXPECT_EQ(manager().saveMeGem, -1);
  // Init alone brings the continue back, without a reload.
  manager().Init();
  EXPECT_TRUE(manager().IsContinueEnable());
  // Used up once more, so that the continue offered after the reload can only come from the new
  // load.
  CommonManagerAccess::SuccessSaveMe(manager());
  manager().Restart();
  fixture_.Step();
  EXPECT_TRUE(manager().IsContinueEnable()) << "a new load offers a continue again";
}

TEST_F(CommonManagerTest, TheFreeGoldRewardPays300) {
  Load();
  CommonManagerAccess::SuccessFreeGem(manager());
  EXPECT_EQ(store().GetInt("Gold"), 300);
}

TEST_F(CommonManagerTest, TheFreeGoldRewardPlaysTheSoundSourceOnTheManagersOwnObject) {
  Load();
  auto* source = manager().gameObject().GetComponent<AudioSource>();
  ASSERT_NE(source, nullptr);
  ASSERT_NE(source->clip, nullptr);
  EXPECT_EQ(source->clip->name, "free_gems");
  fixture_.Step(5);
  EXPECT_FALSE(source->isPlaying()) << "nothing plays it before the reward";
  CommonManagerAccess::SuccessFreeGem(manager());
  EXPECT_TRUE(source->isPlaying());
  // Runs just past the end of the clip, where a looped source would still be playing.
  fixture_.Simulate(source->clip->length() + 0.1f);
  EXPECT_FALSE(source->isPlaying()) << "once, not looped";
}

TEST_F(CommonManagerTest, RestartLoadsGameSceneAgainWithTheSavedLevel) {
  Load();
  // Kept only to compare addresses before the reload; the object must not be used after it.
  CommonManager* first = &manager();
  manager().isStageClear = true;
  manager().GameEnd();
  manager().Restart();
  EXPECT_EQ(&manager(), first) << "the load waits for the end of the frame";
  fixture_.Step();
  EXPECT_EQ(SceneManager::activeSceneName(), "GameScene");
  EXPECT_NE(CommonManager::commonManager.get(), nullptr);
  EXPECT_EQ(manager().level, 2);
  // Just one manager is left, so the old scene's objects are gone and not merely replaced in the
  // static reference.
  EXPECT_EQ(FindObjectsOfType<CommonManager>().size(), 1u);
}

// The saved level is the largest int, so the next level does not fit and is held there. The reward
// of 100 + 5 for each further level would be about 10.7 billion, and the gold is held at the same
// maximum.
TEST_F(CommonManagerTest, LevelsAtTheEndOfTheIntegerRangeDoNotWrap) {
  store().SetInt("Level", 2147483647);
  Load();
  manager().isStageClear = true;
  manager().GameEnd();
  EXPECT_EQ(store().GetInt("Level"), 2147483647);
  EXPECT_EQ(store().GetInt("Gold"), 2147483647);
}

}  // namespace
}  // namespace paw
