// A "GameScene" stage for the benchmarks, headless and with the game's simulated services:
// the energies are so high that the stage never ends, and the player's cat strikes twice a
// second. The stage has run two seconds when the fixture is made.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "app/services_setup.h"
#include "backends/bullet/bullet_physics.h"
#include "backends/sim/device_clock.h"
#include "engine/runtime.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "platform/settings.h"
#include "platform/store.h"
#include "scenes/game_scene.h"
#include "tests/support/memory_store.h"

namespace paw {

struct BenchGameStage {
  /// Frames between two strikes of the player's cat.
  static constexpr int kStrikeEvery = 25;

  /// `level` picks the opponent as the game does (1: a cat, 2: balls, 3: the penguin);
  /// `folderName` is the save folder under the system's temporary folder, removed at the end.
  BenchGameStage(int level, const std::string& folderName) {
    RegisterGameScene();
    DeclareServiceSettings();
    Settings::SetFromText("CommonManager.testLevel", "true");
    Settings::SetFromText("CommonManager.level", std::to_string(level));
    for (const char* key :
         {"PlayerCat.energy", "CatGame.enemyCatEnergyBase", "CatGame.enemyCatEnergyMax",
          "CatGame.animalEnergyBase", "CatGame.animalEnergyMax", "CatGame.ballEnergyBase",
          "CatGame.ballEnergyMax"})
      Settings::SetFromText(key, "1000000000");
    dataDir = std::filesystem::temp_directory_path() / folderName;
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    sim = InstallSimServices(dataDir, nullptr);
    Services::Set<IStore>(std::make_unique<MemoryStore>());
    Services::Set<IClock>(std::make_unique<DeviceClock>());
    runtime.AddSubsystem(physics);
    Screen::SetSize(540, 960);
    runtime.LoadSceneNow(kGameSceneName);
    for (int i = 0; i < 100; ++i)
      Frame();
  }
  ~BenchGameStage() {
    runtime.RemoveSubsystem(physics);
    std::filesystem::remove_all(dataDir);
  }
  BenchGameStage(const BenchGameStage&) = delete;
  BenchGameStage& operator=(const BenchGameStage&) = delete;

  /// One frame of one fixed step; every kStrikeEvery frames the pointer goes down mid-screen
  /// (the first one leaves the main screen for the fight).
  void Frame() {
    if (++frames % kStrikeEvery == 1) {
      InputFrame& next = runtime.nextInput();
      next.pointerPosition = {270, 480, 0};
      next.pointerDown = true;
    }
    runtime.Frame(Time::fixedDeltaTime());
  }

  std::filesystem::path dataDir;
  Runtime runtime;
  SimServices sim;
  BulletPhysics physics;
  int frames = 0;
};

}  // namespace paw
