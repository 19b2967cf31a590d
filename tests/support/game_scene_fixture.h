// The test context of whole-stage tests of "GameScene": a physics fixture with the game scene
// registered, haptics recorded, frames of 1/60 s, and a load of the scene at a chosen level.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/settings.h"
#include "scenes/game_scene.h"
#include "tests/support/physics_fixture.h"
#include "tests/support/recording_haptics.h"

namespace paw {

class GameSceneFixture : public PhysicsFixture {
 public:
  GameSceneFixture() {
    Services::Set<IHaptics>(std::make_unique<RecordingHaptics>());
    RegisterGameScene();
    SetFrameDelta(1.0 / 60.0);
  }

  /// Loads the scene (waking it) at `level`, written to the save in test mode first.
  void LoadLevel(int level) {
    ASSERT_FALSE(Settings::SetFromText("CommonManager.testLevel", "true"));
    ASSERT_FALSE(Settings::SetFromText("CommonManager.level", std::to_string(level)));
    runtime().LoadSceneNow(kGameSceneName);
  }
};

}  // namespace paw
