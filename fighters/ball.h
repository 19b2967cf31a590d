// Ball: one ball of the ball opponent, a template under the thrower or a thrown copy. Its
// first touch of the player's cat settles it: beaten if the cat is swinging its paw, a hit
// on the cat otherwise. Then it drops and is gone a second later.
#pragma once

#include <string>

#include "fighters/animation_player_link.h"
#include "platform/engine.h"
#include "platform/physics.h"

namespace paw {

class BallManager;

class Ball : public Behaviour<Ball> {
 public:
  /// The animation player on the ball's own object, found at start; none is fine.
  Ref<AnimationPlayerLink> animator;
  /// Played on a touch that does not settle the ball.
  std::string touchAni;
  /// Played when the cat beats the ball.
  std::string deadAni;
  /// What this ball takes from the cat; given by the thrower.
  float attackPower = 0;
  /// The thrower, set at the throw.
  Ref<BallManager> ballManager;
  /// Raised once the ball has been settled.
  bool isDead = false;

  void Start() override;
  void OnCollisionEnter(const Collision& collision) override;

  /// The cat has beaten this ball: the thrower loses one energy. Once only.
  void Attacked();
};

}  // namespace paw

// Ball and BallManager refer to each other by Ref, which needs both types whole wherever a
// ball or a thrower is made: either header gives both.
#include "fighters/ball_manager.h"
