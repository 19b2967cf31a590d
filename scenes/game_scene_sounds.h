// The sounds of "GameScene": audio sources on the objects that sound, and the cues that play
// them, wired to what they watch: each fighter's strikes, hits and fall, the balls thrown
// and struck away, every button, the continue countdown and its tune (the screen manager's
// own source), the stage's result, and the free gold (the game manager's own source).
#pragma once

#include <vector>

#include "platform/engine.h"

namespace paw {

class Animal;
class BallManager;
class Cat;
class CommonManager;
class OfferRewards;
class UIManager;

struct GameSceneSounds {
  CommonManager& manager;
  UIManager& ui;
  OfferRewards& offers;
  Cat& player;
  Cat& enemy;
  const std::vector<Ref<Animal>>& animals;
  BallManager& balls;
};

/// Adds the sources and cues; the screens must be built (every button gets its click).
void AddGameSceneSounds(const GameSceneSounds& scene);

}  // namespace paw
