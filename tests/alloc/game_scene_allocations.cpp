// The game's own scene allocates nothing in a steady fight: "GameScene" at a cat, a ball and
// an animal stage, played by the built-in player, once the fight is warm (every kind of
// strike, hit and puff has been seen). A thrown ball is made from the objects of one gone
// before it, and its physics from the records, Bullet body and shape of one gone before it,
// so frames that make or destroy objects (a ball thrown, whose animator binds its bones in
// the next frame and whose body is made at the next physics step; a ball gone) and the two
// frames after them allocate nothing either (Bullet's own allocations inside it are printed,
// not held: tests/alloc/body_reuse_allocations.cpp holds those of a body given to it). With the
// trace watching, the frames that write events (states, energies, sounds, haptics, balls, the
// frame figures) allocate nothing either.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

#include "app/autoplayer.h"
#include "app/fight_trace.h"
#include "app/frame_trace.h"
#include "app/sound_trace.h"
#include "app/stage_trace.h"
#include "app/trace_writer.h"
#include "engine/runtime.h"
#include "platform/haptics.h"
#include "platform/settings.h"
#include "scenes/game_scene.h"
#include "tests/alloc/allocation_counter.h"
#include "tests/support/fake_services.h"
#include "tests/support/physics_fixture.h"
#include "tests/support/temp_dir.h"

namespace paw {
namespace {

class QuietHaptics final : public IHaptics {
 public:
  void Play(HapticPattern) override {}
};

struct StageCase {
  const char* name;
  int level;
  bool throws;  ///< balls are made and destroyed as the fight goes on
};

// Energies no fight gets through in the frames a test plays.
constexpr const char* kEndlessEnergies[] = {
    "PlayerCat.energy",         "CatGame.enemyCatEnergyBase", "CatGame.enemyCatEnergyMax",
    "CatGame.animalEnergyBase", "CatGame.animalEnergyMax",    "CatGame.ballEnergyBase",
    "CatGame.ballEnergyMax"};

/// "GameScene" registered to play test level `level`, with frames of 1/60 s.
void SetUpGameScene(SceneFixture& scene, int level) {
  Services::Set<IHaptics>(std::make_unique<QuietHaptics>());
  RegisterGameScene();
  ASSERT_FALSE(Settings::SetFromText("CommonManager.testLevel", "true"));
  ASSERT_FALSE(Settings::SetFromText("CommonManager.level", std::to_string(level)));
  scene.SetFrameDelta(1.0 / 60.0);
}

class GameSceneFrames : public ::testing::TestWithParam<StageCase>, public PhysicsFixture {
 protected:
  void SetUp() override {
    SetUpGameScene(*this, GetParam().level);
    for (const char* key : kEndlessEnergies)
      ASSERT_FALSE(Settings::SetFromText(key, "1000000")) << key;
  }
  void Load() {
    autoplayer.emplace(runtime());
    runtime().LoadSceneNow(kGameSceneName);
  }

  FakeServices fakes;
  std::optional<Autoplayer> autoplayer;

  /// Plays `frames` frames and counts the allocations of the quiet ones: frames in which no
  /// object was made or destroyed, nor in the two frames before; with `trace`, also how many
  /// of them wrote events.
  void PlayCounting(int frames, const TraceWriter* trace = nullptr) {
    int sinceChange = 3;
    for (int i = 0; i < frames; ++i) {
      const auto revision = runtime().hierarchyRevision();
      const auto lines = trace ? trace->linesWritten() : 0;
      const size_t objects = runtime().objectCount();
      long bullet = 0;
      const long allocated = AllocationsDuring([&] { Step(); }, &bullet);
      if (runtime().objectCount() > objects) ++throws;
      sinceChange = runtime().hierarchyRevision() != revision ? 0 : sinceChange + 1;
      if (sinceChange <= 2) {
        ++changingFrames;
        changingAllocations += allocated;
        changingBulletAllocations += bullet;
      } else {
        if (trace && trace->linesWritten() != lines) ++writingFrames;
        ++quietFrames;
        quietAllocations += allocated;
        quietBulletAllocations += bullet;
      }
      if (allocated || bullet) PrintAllocationTraces();
    }
  }

  long quietFrames = 0, quietAllocations = 0, changingFrames = 0, writingFrames = 0;
  long changingAllocations = 0, throws = 0;
  long quietBulletAllocations = 0, changingBulletAllocations = 0;
};

TEST_P(GameSceneFrames, ASteadyFightAllocatesNothing) {
  Load();
  Step(3600);  // warm: the fight has begun and gone on for a minute
  PlayCounting(900);
  EXPECT_EQ(quietAllocations, 0) << "in " << quietFrames << " frames";
  EXPECT_EQ(changingFrames > 0, GetParam().throws) << "objects come and go in ball stages only";
  EXPECT_EQ(changingAllocations, 0)
      << "in " << changingFrames << " frames around " << throws << " throws";
  // Bullet's own, for the record: the broadphase's for each body it is given (a thrown ball,
  // and one given anew as it is settled), the room its collision algorithms make for pairs
  // they have not met.
  std::printf("Bullet allocated %ld times in the frames around %ld throws, %ld in the others\n",
              changingBulletAllocations, throws, quietBulletAllocations);
  EXPECT_EQ(throws > 0, GetParam().throws);
  EXPECT_GT(quietFrames, 600);
}

TEST_P(GameSceneFrames, WithTheTraceFramesThatWriteEventsAllocateNothing) {
  TempDir dir("pawstrike-alloc-game-trace");
  TraceWriter trace(dir.path() / "t.jsonl");
  runtime().AddObserver(trace);
  FightTrace fight(trace, runtime(), physics(), nullptr);
  StageTrace stage(trace, runtime());
  SoundTrace sound(trace, runtime());
  // The frame figures too, twice a second.
  FrameTrace figures(trace, runtime(), &physics(), 30);
  Load();
  Step(3600);
  PlayCounting(900, &trace);
  runtime().RemoveObserver(trace);
  EXPECT_GT(writingFrames, 10) << "the fight goes on";
  EXPECT_GT(quietFrames, 600);
  EXPECT_EQ(quietAllocations, 0) << "in " << quietFrames << " frames, " << writingFrames
                                 << " of which wrote events";
}

// A stage reload: "GameScene" loaded over a running cat stage, as the game does between
// stages, once the caches of the first loads are warm. The figure is printed; the test holds
// it at 110, today's figure, so that a change that builds more anew at every load
// shows. The scene is built anew at every load: its objects and the lists inside
// them take the old ones' memory, the looks, paints and clips are made once per process, the
// physics records come from the last world, the soft props take the copies of those gone
// (tests/alloc/prop_reload_allocations.cpp), the closures the scene hands its cues and the
// buttons' listeners are kept inside them and the settings' keys are put together in place, but the
// names past the short-string size and a few lists of the stage's own are made again.
constexpr long kReloadAllocationCeiling = 110;

class StageReload : public ::testing::Test, public PhysicsFixture {
 protected:
  void SetUp() override { SetUpGameScene(*this, 1); }
  FakeServices fakes;
};

TEST_F(StageReload, StaysUnderItsAllocationCeiling) {
  for (int i = 0; i < 2; ++i) {
    runtime().LoadSceneNow(kGameSceneName);
    Step(120);
  }
  const long allocated = AllocationsDuring([&] { runtime().LoadSceneNow(kGameSceneName); });
  PrintAllocationTraces();  // where, with PAW_ALLOC_TRACES set
  std::printf("a reload allocates %ld times\n", allocated);
  EXPECT_LE(allocated, kReloadAllocationCeiling);
}

INSTANTIATE_TEST_SUITE_P(Stages, GameSceneFrames,
                         ::testing::Values(StageCase{"Cat", 1, false}, StageCase{"Balls", 2, true},
                                           StageCase{"Penguin", 3, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace paw
