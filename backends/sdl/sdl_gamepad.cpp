// SdlGamepad: SDL's controller mapping gives every supported pad the same button names, so A
// is the bottom face button whatever the pad.
#include "backends/sdl/sdl_gamepad.h"

namespace paw {

// Keeps at most one controller open and turns its button presses into flags of a GamepadFrame. SDL
// sends button events only for opened controllers, so OpenFirst runs at the start, when a pad is
// added while none is open, and after the open one is removed. Handle only sets flags, so clearing
// them between frames is left to its caller.
SdlGamepad::SdlGamepad() {
  started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (started_) OpenFirst();
}

SdlGamepad::~SdlGamepad() {
  if (controller_) SDL_GameControllerClose(controller_);
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlGamepad::OpenFirst() {
  for (int i = 0; i < SDL_NumJoysticks() && !controller_; ++i)
    if (SDL_IsGameController(i)) controller_ = SDL_GameControllerOpen(i);
}

void SdlGamepad::Handle(const SDL_Event& e, GamepadFrame& frame) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
      if (!controller_) OpenFirst();
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      // For a removal, SDL gives the instance id, not the device index, so it is compared with the
      // open pad's own id.
      if (controller_ &&
          SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller_)) == e.cdevice.which) {
        SDL_GameControllerClose(controller_);
        controller_ = nullptr;
        // Another pad may already be plugged in and takes over at once.
        OpenFirst();
      }
      break;
    case SDL_CONTROLLERBUTTONDOWN:
      switch (e.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_A:
          frame.a = true;
          break;
        case SDL_CONTROLLER_BUTTON_START:
          frame.start = true;
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
          frame.up = true;
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
          frame.down = true;
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
          frame.left = true;
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
          frame.right = true;
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
}

}  // namespace paw
