// What a stage reload allocates: "GameScene" loaded over a running cat stage, as the game
// does between stages, once the caches of the first loads are warm. Printed for the figures;
// the test holds the reload under a ceiling a little above what it allocates today (10,537:
// the scene's objects, its screens' widgets, the rigs' looks, soft props and physics records
// are made anew at every load), so that a change that builds more anew at every load shows.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/runtime.h"
#include "platform/haptics.h"
#include "platform/settings.h"
#include "scenes/game_scene.h"
#include "tests/alloc/allocation_counter.h"
#include "tests/support/fake_services.h"
#include "tests/support/physics_fixture.h"

namespace paw {
namespace {

class QuietHaptics final : public IHaptics {
 public:
  void Play(HapticPattern) override {}
};

constexpr long kReloadAllocationCeiling = 11000;

class StageReload : public ::testing::Test, public PhysicsFixture {
 protected:
  void SetUp() override {
    Services::Set<IHaptics>(std::make_unique<QuietHaptics>());
    RegisterGameScene();
    ASSERT_FALSE(Settings::SetFromText("CommonManager.testLevel", "true"));
    ASSERT_FALSE(Settings::SetFromText("CommonManager.level", "1"));
    SetFrameDelta(1.0 / 60.0);
  }
  FakeServices fakes;
};

TEST_F(StageReload, StaysUnderItsAllocationCeiling) {
  for (int i = 0; i < 2; ++i) {
    runtime().LoadSceneNow(kGameSceneName);
    Step(120);
  }
  const long allocated = AllocationsDuring([&] { runtime().LoadSceneNow(kGameSceneName); });
  PrintAllocationTraces();
  std::printf("a reload allocates %ld times\n", allocated);
  EXPECT_LE(allocated, kReloadAllocationCeiling);
}

}  // namespace
}  // namespace paw
