// The autoplayer and the fight trace watch the cats of the scene that is loaded: those of a
// reloaded scene replace the ones that went with the old, and a watcher made after a load
// watches that scene's cats.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/autoplayer.h"
#include "app/fight_trace.h"
#include "app/trace_writer.h"
#include "scenes/cat_sparring_scene.h"
#include "tests/support/physics_fixture.h"
#include "tests/support/recording_haptics.h"
#include "tests/support/temp_dir.h"

namespace paw {
namespace {

class SceneWatchers : public ::testing::Test, public PhysicsFixture {
 protected:
  SceneWatchers() {
    Services::Set<IHaptics>(std::make_unique<RecordingHaptics>());
    RegisterCatSparring();
  }
  void Load() {
    Random::InitState(7);
    runtime().LoadSceneNow(kCatSparringScene);
  }
};

TEST_F(SceneWatchers, TheAutoplayerPlaysTheCatOfEachLoadedScene) {
  Autoplayer autoplayer(runtime());
  Load();
  Simulate(2);
  const int firstScene = autoplayer.taps();
  ASSERT_GT(firstScene, 0);
  Load();  // the first scene's cats are gone
  Simulate(2);
  EXPECT_GT(autoplayer.taps(), firstScene);
}

TEST_F(SceneWatchers, AnAutoplayerMadeAfterALoadPlaysThatScene) {
  Load();
  Autoplayer autoplayer(runtime());
  Simulate(2);
  EXPECT_GT(autoplayer.taps(), 0);
}

TEST_F(SceneWatchers, TheTraceFollowsTheCatsOfEachLoadedScene) {
  TempDir dir("pawstrike-watchers");
  TraceWriter trace(dir.path() / "t.jsonl");
  {
    FightTrace fight(trace, runtime(), physics(), nullptr);
    Load();
    Step();
    Load();
    Step();
  }
  trace.Flush();
  std::ifstream in(dir.path() / "t.jsonl");
  int firstStates = 0;
  for (std::string line; std::getline(in, line);) {
    const auto e = nlohmann::json::parse(line);
    if (e["ev"] == "state" && e["state"] == "Ready") ++firstStates;
  }
  EXPECT_EQ(firstStates, 4) << "both cats of both loads, each when first seen";
}

}  // namespace
}  // namespace paw
