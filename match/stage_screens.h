// StageScreens: what the game manager asks of the screen manager, which lives in a folder
// above it: to show the gold a cleared stage won, and to carry on after a bought continue.
// The screen manager is one; the game manager finds it by this family and names no class of
// the screens.
#pragma once

#include "platform/engine.h"

namespace paw {

class StageScreens : public ComponentFamily<StageScreens> {
 public:
  /// The gold a cleared stage won, in the result's gained-gold text.
  virtual void ShowGoldWon(int gold) = 0;
  /// A bought continue completed.
  virtual void ContinueGame() = 0;
};

}  // namespace paw
