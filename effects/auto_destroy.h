// AutoDestroy: removes its object once it has lived a set time of scaled game time, so
// thrown and spawned things clear themselves away.
#pragma once

#include "platform/engine.h"

namespace paw {

class AutoDestroy : public Behaviour<AutoDestroy> {
 public:
  /// Lifetime of the object, seconds of scaled game time.
  float destroyTime = 3;

  /// Counts the frame's scaled time and destroys the object on the first frame past the
  /// lifetime.
  void Update() override;

 private:
  float currentTime = 0;
};

}  // namespace paw
