// FightHint: the words under the first fights' hints say what to do against this stage's
// rival: strike first against a cat, strike while an animal stands still, bat each ball away.
#pragma once

#include "platform/engine.h"
#include "platform/ui.h"

namespace paw {

class CatGame;

class FightHint : public Behaviour<FightHint> {
 public:
  Ref<CatGame> catGame;
  Ref<Text> text;

  /// The stage's rival is known once the stage component has woken.
  void Start() override;

  static constexpr const char* kAgainstCat = "TAP FAST: STRIKE BEFORE IT DOES. RED = INCOMING!";
  static constexpr const char* kAgainstAnimal = "TAP WHILE IT STANDS STILL. WAIT WHEN IT GLOWS RED";
  static constexpr const char* kAgainstBalls = "TAP AS EACH BALL REACHES YOU TO BAT IT AWAY";
};

}  // namespace paw
