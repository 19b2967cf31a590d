// LevelSource: where a fighter reads the stage's level from without naming the game manager,
// which lives in a folder above the fighters: the ball thrower picks its ball by it.
#pragma once

#include "platform/engine.h"

namespace paw {

class LevelSource : public ComponentFamily<LevelSource> {
 public:
  /// The level of the stage being played.
  virtual int CurrentLevel() const = 0;
};

}  // namespace paw
