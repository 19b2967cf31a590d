// The hit feedback of "GameScene": a marker on every body part of the cats and animals, a
// feedback component on each fighter (and on the ball thrower, whose balls the cat's paw
// strikes away), the particle puffs, the shake of the cameras' picture, and the energy bars
// that drain smoothly with a trailing segment. All of it is drawing only: the setting
// "HitFeedback.enabled" leaves it out, and the game plays exactly the same.
#pragma once

#include <vector>

#include "platform/engine.h"
#include "scenes/game_cameras.h"
#include "scenes/game_screens.h"

namespace paw {

class Animal;
class BallManager;
class Cat;

inline constexpr char kHitFeedbackSetting[] = "HitFeedback.enabled";

struct GameSceneFeedback {
  Cat& player;
  Cat& enemy;
  const std::vector<Ref<Animal>>& animals;
  BallManager& balls;
  const GameCameras& cameras;
  const GameScreens& screens;
};

void AddGameSceneFeedback(const GameSceneFeedback& scene);

}  // namespace paw
