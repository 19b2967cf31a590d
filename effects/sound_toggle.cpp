// SoundToggle: the key is written only when the player presses the button, so a run that
// never does leaves the store as it found it.
#include "effects/sound_toggle.h"

#include "platform/audio.h"
#include "platform/store.h"

namespace paw {

void SoundToggle::Start() {
  Audio::SetMuted(Store::GetInt(kMutedKey) != 0);
  ShowState();
}

void SoundToggle::Toggle() {
  const bool muted = !Audio::muted();
  Audio::SetMuted(muted);
  Store::SetInt(kMutedKey, muted ? 1 : 0);
  ShowState();
}

void SoundToggle::ShowState() const {
  if (Button* b = button.get()) b->label = Audio::muted() ? "SOUND OFF" : "SOUND ON";
}

}  // namespace paw
