// Every registered scene is wired whole: loaded and started, none logs a reference the scene
// left unset at a wiring boundary (the screens of the screen manager, the offers' links, the
// stage set-up's fighters and bars).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/scene_registry.h"
#include "match/scene_wiring.h"
#include "platform/engine.h"
#include "scenes/register_scenes.h"
#include "tests/support/fake_services.h"
#include "tests/support/physics_fixture.h"
#include "tests/support/recording_haptics.h"

namespace paw {
namespace {

TEST(RegisteredScenes, EveryOneLoadsAndStartsWithoutAWiringError) {
  // Only the game's scenes: those of earlier tests may build into objects of tests long gone.
  detail::SceneRegistry::Instance().Clear();
  RegisterScenes();
  int loaded = 0;
  for (const std::string& name : SceneManager::Names()) {
    SCOPED_TRACE(name);
    PhysicsFixture scene;
    FakeServices fakes;
    Services::Set<IHaptics>(std::make_unique<RecordingHaptics>());
    scene.runtime().LoadSceneNow(name);
    scene.Step(3);
    ++loaded;
    for (const std::string& line : scene.errors())
      EXPECT_EQ(line.find(kMissingWiring), std::string::npos) << line;
  }
  EXPECT_GE(loaded, 8) << "the game's scenes and the demo scenes";
}

}  // namespace
}  // namespace paw
