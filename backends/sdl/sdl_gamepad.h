// SdlGamepad: the first game controller connected (plugged in before or during the game), read
// from SDL's controller events: A, Start and the D-pad pressed, frame by frame.
#pragma once

#include <SDL.h>

#include "engine/gamepad_navigator.h"

namespace paw {

class SdlGamepad {
 public:
  /// Starts SDL's controller support; without it there is simply no pad.
  SdlGamepad();
  ~SdlGamepad();
  SdlGamepad(const SdlGamepad&) = delete;
  SdlGamepad& operator=(const SdlGamepad&) = delete;

  /// Adds one event's press to `frame` (a pad plugged in or out is taken up or let go).
  void Handle(const SDL_Event& event, GamepadFrame& frame);
  bool connected() const { return controller_ != nullptr; }

 private:
  void OpenFirst();

  bool started_ = false;
  SDL_GameController* controller_ = nullptr;
};

}  // namespace paw
