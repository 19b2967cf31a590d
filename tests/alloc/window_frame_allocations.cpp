// The game in its window allocates nothing of ours in a steady fight: a whole frame of the
// window (its events, the runtime's frame, the scene drawn over the kept picture of what
// stands still, the edge filter, the widgets and the picture shown) at a cat, a ball and an
// animal stage played by the built-in player, once the fight is warm. What shared libraries
// ask for on this heap (the GL driver compiling a shader) is counted apart. Frames that make
// or destroy objects (a ball thrown, made from one gone) and the two after them allocate
// nothing of ours either. Needs a display (scripts/test gives it a virtual one); without one
// the test is skipped.
#include <gtest/gtest.h>

#include <SDL.h>

#include <optional>
#include <set>
#include <string>

#include "app/autoplayer.h"
#include "app/window_loop.h"
#include "engine/runtime.h"
#include "platform/haptics.h"
#include "platform/settings.h"
#include "scenes/game_scene.h"
#include "tests/alloc/allocation_counter.h"
#include "tests/support/fake_services.h"
#include "tests/support/physics_fixture.h"

namespace paw {
namespace {

// Haptics that keep nothing (a recording would allocate as it grows).
class SilentHaptics final : public IHaptics {
 public:
  void Play(HapticPattern) override {}
};

struct WindowCase {
  const char* name;
  int level;
};

// Adds the ids of the renderers on screen to `seen`; true when one was not there before. The
// renderer keeps a little state for each renderer it draws, made the first time it draws it:
// a frame showing a renderer for the first time is not a steady frame. (Which of the stage's
// pieces show within the counted frames depends on the course of the fight, which window
// events arriving at other frames can change.)
bool ShowsANewRenderer(std::set<std::uint64_t>& seen) {
  bool added = false;
  const auto note = [&](const Renderer& r) {
    if (r.enabled) added |= seen.insert(r.instanceId()).second;
  };
  for (const MeshRenderer* r : FindObjectsOfType<MeshRenderer>())
    note(*r);
  for (const SkinnedMeshRenderer* r : FindObjectsOfType<SkinnedMeshRenderer>())
    note(*r);
  return added;
}

// Settings for a fight no one wins while the test plays, in a small window.
constexpr std::pair<const char*, const char*> kSettings[] = {
    {"CommonManager.testLevel", "true"},
    {"PlayerCat.energy", "1000000"},
    {"CatGame.enemyCatEnergyBase", "1000000"},
    {"CatGame.enemyCatEnergyMax", "1000000"},
    {"CatGame.animalEnergyBase", "1000000"},
    {"CatGame.animalEnergyMax", "1000000"},
    {"CatGame.ballEnergyBase", "1000000"},
    {"CatGame.ballEnergyMax", "1000000"},
    {"window.width", "270"},
    {"window.height", "480"}};

class WindowFrames : public ::testing::TestWithParam<WindowCase>, public PhysicsFixture {
 protected:
  void SetUp() override {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no display: " << SDL_GetError();
    Services::Set<IHaptics>(std::make_unique<SilentHaptics>());
    RegisterGameScene();
    WindowLoop::DeclareSettings();
    for (auto [key, value] : kSettings)
      ASSERT_FALSE(Settings::SetFromText(key, value)) << key;
    ASSERT_FALSE(Settings::SetFromText("CommonManager.level", std::to_string(GetParam().level)));
    SetFrameDelta(1.0 / 60.0);
    autoplayer.emplace(runtime());
    runtime().LoadSceneNow(kGameSceneName);
  }
  void TearDown() override { splitLibraries = false; }

  FakeServices fakes;
  std::optional<Autoplayer> autoplayer;
};

TEST_P(WindowFrames, ASteadyFightFrameAllocatesNothingOfOurs) {
  Step(1800);  // warm, without drawing: the fight has begun and gone on for half a minute
  WindowLoop loop(runtime(), {1.0 / 60, std::nullopt, std::nullopt}, nullptr, {});
  loop.Open();
  std::set<std::uint64_t> seen;
  for (int i = 0; i < 120; ++i) {  // and drawn: every shader made, the kept picture in use
    ASSERT_TRUE(loop.Step());
    ShowsANewRenderer(seen);
  }

  splitLibraries = true;
  libraryAllocations = 0;
  long quietFrames = 0, quietAllocations = 0, changingFrames = 0, changingAllocations = 0;
  long firstShowings = 0;
  int sinceChange = 3;
  for (int i = 0; i < 600; ++i) {
    const auto revision = runtime().hierarchyRevision();
    const long allocated = AllocationsDuring([&] { ASSERT_TRUE(loop.Step()); });
    sinceChange = runtime().hierarchyRevision() != revision ? 0 : sinceChange + 1;
    if (ShowsANewRenderer(seen)) {
      ++firstShowings;
      continue;
    }
    if (sinceChange <= 2) {
      ++changingFrames;
      changingAllocations += allocated;
      if (allocated) PrintAllocationTraces();
      continue;
    }
    ++quietFrames;
    quietAllocations += allocated;
    if (allocated) PrintAllocationTraces();
  }
  RecordProperty("libraryAllocations", std::to_string(libraryAllocations.load()));
  EXPECT_GT(quietFrames, 400) << firstShowings << " frames showed a renderer for the first time";
  EXPECT_EQ(changingAllocations, 0)
      << "in " << changingFrames << " frames that make or destroy objects and the two after";
  EXPECT_EQ(quietAllocations, 0) << "in " << quietFrames << " frames; the libraries' "
                                 << libraryAllocations << " in all frames are counted apart";
}

INSTANTIATE_TEST_SUITE_P(Stages, WindowFrames,
                         ::testing::Values(WindowCase{"Cat", 1}, WindowCase{"Balls", 2},
                                           WindowCase{"Penguin", 3}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace paw
