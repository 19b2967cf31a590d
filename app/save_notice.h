// SaveNotice: the window's word to the player that their save was damaged and an earlier copy
// was put in its place, so a level that went back a stage or two is explained, not a mystery.
#pragma once

#include <string_view>

#include "platform/engine.h"

namespace paw {

class SaveNotice : public Behaviour<SaveNotice> {
 public:
  /// Builds the notice above the game's screens, one label per line of `message`; it stays
  /// across scene loads until the player presses its button.
  static void Show(std::string_view message);

  /// Bound to the notice's button.
  void Dismiss();
};

}  // namespace paw
