// LocalNotice: one reminder of the scene, a delay and what it says. The scheduler sends it
// that long after the game loses focus.
#pragma once

#include <string>

#include "platform/engine.h"

namespace paw {

class LocalNotice : public Behaviour<LocalNotice> {
 public:
  /// The delay, in three parts.
  int hours = 0;
  int minutes = 0;
  int seconds = 0;
  std::string title;
  std::string text;
};

}  // namespace paw
