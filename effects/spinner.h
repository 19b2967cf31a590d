// Spinner: turns its object about the world up axis at a steady rate, the simplest
// moving thing a scene can hold.
#pragma once

#include "platform/engine.h"

namespace paw {

class Spinner : public Behaviour<Spinner> {
 public:
  /// Turning rate about the up axis; negative values turn the other way.
  float degreesPerSecond = 90;

  void Start() override;
  void Update() override;
};

}  // namespace paw
