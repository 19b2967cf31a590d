// SoundToggle: the mute button. Pressed, it mutes or unmutes the game's sound and keeps the
// choice in the save store under "SoundMuted" (1 muted, 0 not), read back when it starts, so
// the choice lasts from stage to stage and from run to run. Its button's label shows which
// it is.
#pragma once

#include "platform/engine.h"
#include "platform/ui.h"

namespace paw {

class SoundToggle : public Behaviour<SoundToggle> {
 public:
  /// The store key.
  static constexpr char kMutedKey[] = "SoundMuted";

  /// The button whose label shows the state.
  Ref<Button> button;

  /// Mutes or unmutes as the store says (not muted when it says nothing).
  void Start() override;
  /// Bound to the button: the other state, stored.
  void Toggle();

 private:
  void ShowState() const;
};

}  // namespace paw
