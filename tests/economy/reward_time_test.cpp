// The reward-time holder: one per run, made on first use on an object kept across scene
// loads, so its value outlives every stage.
#include "economy/reward_time.h"

#include <gtest/gtest.h>

#include "tests/support/scene_fixture.h"

namespace paw {
namespace {

TEST(RewardTimeTest, TheFirstUseMakesTheOneHolderOnItsOwnObject) {
  SceneFixture fixture;
  RewardTime& first = RewardTime::Instance();
  EXPECT_FLOAT_EQ(first.rewardTime, -0.1f);
  EXPECT_EQ(&RewardTime::Instance(), &first);
  EXPECT_EQ(&first.gameObject(), GameObject::Find("RewardTime"));
  EXPECT_EQ(FindObjectsOfType<RewardTime>().size(), 1u);
}

TEST(RewardTimeTest, TheHolderAndItsValueSurviveSceneLoads) {
  SceneFixture fixture;
  RewardTime& holder = RewardTime::Instance();
  holder.rewardTime = 151.5f;
  for (int load = 0; load < 2; ++load) {
    fixture.LoadScene("RewardTimeStage", [] { GameObject::Create("Stage"); });
    fixture.Step();
  }
  EXPECT_EQ(&RewardTime::Instance(), &holder);
  EXPECT_FLOAT_EQ(RewardTime::Instance().rewardTime, 151.5f);
  EXPECT_EQ(FindObjectsOfType<RewardTime>().size(), 1u);
}

}  // namespace
}  // namespace paw
