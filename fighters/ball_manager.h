// BallManager: the ball opponent. It throws copies of one of its ball templates at the
// player's cat at random intervals and with random force, and holds the opponent's energy,
// which the balls the cat beats take away. It stops throwing once that energy is gone.
#pragma once

#include <vector>

#include "fighters/ball.h"
#include "fighters/cat.h"
#include "fighters/level_source.h"
#include "platform/engine.h"

namespace paw {

class BallManager : public Behaviour<BallManager> {
 public:
  /// Source of the level, which picks the template: the game manager.
  Ref<LevelSource> commonManager;
  /// Bounds of the time between throws, seconds (both included).
  float minSpawnTime = 2;
  float maxSpawnTime = 3;
  /// Bounds of the throwing force (both included), along world -z.
  float minForce = 10;
  float maxForce = 30;
  /// At or below 0 the opponent is beaten; never clamped.
  float energy = 3;
  /// What each thrown ball takes from the cat.
  float attackPower = 3;
  /// Whose state decides each ball and who is hurt by it.
  Ref<Cat> playerCat;
  /// The stage's fight has begun: until then nothing is thrown, and the first ball flies
  /// when it begins.
  bool fightBegun = true;

  /// Collects and hides the templates, picks this stage's one and throws the first ball.
  void Start() override;
  /// The throw timer, on scaled frame time.
  void Update() override;

  /// Throws one copy of the stage's template.
  void Spawn();
  /// A ball was beaten: one energy less.
  void Attacked();

 private:
  std::vector<Ref<Ball>> balls;
  Ref<Ball> currentBall;
  float nextSpawnTime = 0;
  float force = 0;
  float currentTime = 0;
  bool firstThrowHeld_ = false;
};

}  // namespace paw
