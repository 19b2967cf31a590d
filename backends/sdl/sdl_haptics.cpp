// SdlHaptics: the listener first, then the gamepad, if any.
#include "backends/sdl/sdl_haptics.h"

#include <string>

#include "platform/log.h"

#include <SDL.h>

namespace paw {

// Play tells the listener, then rumbles a pad if that is enabled. RumblePad starts SDL's
// controller support at the first pattern and looks for a pad again whenever none is attached.
SdlHaptics::SdlHaptics(bool useGamepad) : useGamepad_(useGamepad) {}

SdlHaptics::~SdlHaptics() {
  if (controller_) SDL_GameControllerClose(static_cast<SDL_GameController*>(controller_));
  if (sdlStarted_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

SdlHaptics::Rumble SdlHaptics::RumbleOf(HapticPattern pattern) {
  switch (pattern) {
    case HapticPattern::SoftImpact:
      return {0x2000, 0x5000, 40};
    case HapticPattern::Success:
      return {0x6000, 0x9000, 180};
    case HapticPattern::Failure:
      return {0xffff, 0x3000, 350};
  }
  return {0, 0, 0};
}

void SdlHaptics::Play(HapticPattern pattern) {
  if (listener_) listener_(pattern);
  if (useGamepad_) RumblePad(pattern);
}

void SdlHaptics::RumblePad(HapticPattern pattern) {
  if (sdlFailed_) return;
  if (!sdlStarted_) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
      Log::Error(std::string("haptics: no game controller support: ") + SDL_GetError());
      // Remembered so that later patterns neither retry nor log the error again.
      sdlFailed_ = true;
      return;
    }
    sdlStarted_ = true;
  }
  auto* pad = static_cast<SDL_GameController*>(controller_);
  if (pad && !SDL_GameControllerGetAttached(pad)) {
    SDL_GameControllerClose(pad);
    pad = nullptr;
  }
  if (!pad) {
    // Refreshes SDL's view of the connected devices before they are listed.
    SDL_GameControllerUpdate();
    for (int i = 0; i < SDL_NumJoysticks() && !pad; ++i)
      if (SDL_IsGameController(i)) pad = SDL_GameControllerOpen(i);
  }
  // Stored even when null, so that a pad closed above is not closed again by the destructor.
  controller_ = pad;
  if (!pad) return;
  const Rumble r = RumbleOf(pattern);
  // A new rumble replaces one still running.
  SDL_GameControllerRumble(pad, r.low, r.high, r.durationMs);
}

}  // namespace paw
