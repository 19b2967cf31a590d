// The stage's score: the rule as a table (knockout share, level and energy-left bonus of a
// win, bad figures scoring nothing), and through the frames of a bare stage: the score rises
// with the rival's lost energy, a win adds its bonus, and the score of the deciding frame
// stands for the rest of the stage.
#include "match/stage_score.h"

#include <gtest/gtest.h>

#include <limits>

#include "economy/shop.h"
#include "fighters/animal.h"
#include "fighters/ball_manager.h"
#include "fighters/cat.h"
#include "match/cat_game.h"
#include "match/common_manager.h"
#include "services/orvo_google_review.h"
#include "tests/support/fake_services.h"
#include "tests/support/scene_fixture.h"

namespace paw {
namespace {

// Checks the score rule first by calling ScoreOf with a table of figures, then in a small stage of
// two cats, a CatGame, a CommonManager and a StageScore. The scene tests write the cats' energy by
// hand, call Step so that the components see it, and read the result from the shared
// CommonManager. Both take one Step before any energy is changed. A last table checks the gems a
// clear pays, on a manager outside any scene.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(StageScoreTest, TheRuleScoresTheShareTakenAndAWinsLevelAndEnergyLeft) {
  const StageScore score;
  struct Case {
    const char* what;
    float taken, energyLeft;
    bool cleared;
    int level, expected;
  };
  // The expected figures follow 500 for the whole share, 20 a level and 10 for each point of
  // energy left, the last two for a win alone. Level 10 with 13 left is 500 + 200 + 130 = 830; a
  // share of 1.7 at level 2 is cut to 1 and gives 500 + 40 = 540.
  const Case cases[] = {
      {"nothing taken", 0, 26, false, 1, 0},
      {"half the rival's energy", 0.5f, 26, false, 1, 250},
      {"a loss scores no bonus", 0.9f, 0, false, 30, 450},
      {"a win: knockout, level, energy left", 1, 26, true, 1, 500 + 20 + 260},
      {"a win further on", 1, 13, true, 10, 500 + 200 + 130},
      {"more than all of it counts as all", 1.7f, 0, true, 2, 540},
      {"a beaten cat has no energy left to count", 1, -3, true, 3, 560},
      {"figures that are not numbers score nothing", kNaN, kNaN, true, 1, 20},
      {"an endless share is a knockout", kInf, 0, false, 1, 500},
      {"a level below 1 adds nothing", 1, 0, true, -5, 500},
  };
  for (const Case& c : cases)
    EXPECT_EQ(score.ScoreOf(c.taken, c.energyLeft, c.cleared, c.level), c.expected) << c.what;
  // Energy of 1e30 and a level of 2^30 each push the sum past what an int holds, so the total has
  // to stop at the maximum instead of overflowing.
  EXPECT_EQ(score.ScoreOf(1, 1e30f, true, 1 << 30), std::numeric_limits<int>::max())
      << "kept within range";
}

class StageScoreSceneTest : public ::testing::Test {
 protected:
  StageScoreSceneTest() {
    fixture_.store().SetInt("Level", 1);  // an opponent cat's stage
    fixture_.LoadScene("StageScoreTest", [this] {
      manager_ = &GameObject::Create("CommonManager").AddComponent<CommonManager>();
      stage_ = &GameObject::Create("CatGame").AddComponent<CatGame>();
      player_ = &GameObject::Create("PlayerCat").AddComponent<Cat>();
      player_->energy = 26;
      enemy_ = &GameObject::Create("EnemyCat").AddComponent<Cat>();
      enemy_->isPlayer = false;
      enemy_->minAttackRand = enemy_->maxAttackRand = 1 << 30;
      stage_->commonManager = manager_;
      stage_->catPlayer = player_;
      stage_->catEnemy = enemy_;
      // The share taken is measured against this 40: a rival at 30 has lost 10 / 40 = 0.25, which
      // scores 125.
      stage_->enemyCatEnergyBase = stage_->enemyCatEnergyMax = 40;
      auto& score = GameObject::Create("StageScore").AddComponent<StageScore>();
      score.commonManager = manager_;
      score.catGame = stage_;
    });
  }

  SceneFixture fixture_;
  FakeServices services_;
  CommonManager* manager_ = nullptr;
  CatGame* stage_ = nullptr;
  Cat* player_ = nullptr;
  Cat* enemy_ = nullptr;
};

TEST_F(StageScoreSceneTest, TheScoreRisesWithEveryHitAndTheDecidingFramesScoreStands) {
  fixture_.Step();
  EXPECT_EQ(manager_->score, 0);
  EXPECT_TRUE(manager_->unhurt);
  enemy_->energy = 30;
  fixture_.Step();
  EXPECT_EQ(manager_->score, 125) << "a quarter of its energy";
  player_->energy = 20;
  fixture_.Step();
  EXPECT_FALSE(manager_->unhurt);
  enemy_->energy = 0;
  fixture_.Step();
  ASSERT_TRUE(manager_->isStageClear);
  EXPECT_EQ(manager_->score, 500 + 20 + 200);
  // The beaten rival's parts still fall, and a ball could still land: the score stands.
  player_->energy = 3;
  enemy_->energy = -10;
  fixture_.Step(3);
  // Worked out again from the new energies this would be 500 + 20 + 30 = 550, so 720 shows that
  // the win froze the score.
  EXPECT_EQ(manager_->score, 720);
}

TEST_F(StageScoreSceneTest, AWinWithoutAScratchIsTheOneThatPaysItsGem) {
  fixture_.Step();
  enemy_->energy = 0;
  fixture_.Step();
  ASSERT_TRUE(manager_->isStageClear);
  EXPECT_TRUE(manager_->unhurt);
  EXPECT_EQ(manager_->GemsForClear(1, manager_->unhurt), 1);
}

TEST(GemRuleTest, EveryFifthLevelAndAWinWithoutAScratchPay) {
  CommonManager manager;
  struct Case {
    int step, unhurtGems, level;
    bool unhurt;
    int expected;
  };
  // Level 15 unhurt collects both gems, 1 for the step and 1 for the unhurt win. A step of 0 turns
  // the level gem off, a negative unhurt count adds nothing, and levels 0 and -5 pay nothing
  // although they divide by 5.
  const Case cases[] = {
      {5, 1, 5, false, 1}, {5, 1, 10, false, 1}, {5, 1, 4, false, 0}, {5, 1, 4, true, 1},
      {5, 1, 15, true, 2}, {0, 1, 5, false, 0},  {5, 0, 5, true, 1},  {5, -3, 4, true, 0},
      {5, 1, 0, false, 0}, {5, 1, -5, false, 0}, {3, 1, 9, false, 1},
  };
  for (const Case& c : cases) {
    manager.gemLevelStep = c.step;
    manager.gemsForUnhurtClear = c.unhurtGems;
    EXPECT_EQ(manager.GemsForClear(c.level, c.unhurt), c.expected)
        << "every " << c.step << ", level " << c.level << (c.unhurt ? ", unhurt" : "");
  }
}

}  // namespace
}  // namespace paw
