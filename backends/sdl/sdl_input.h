// SdlInput: turns SDL's events into the runtime's input for the next frame: the pointer
// (left mouse button or the first finger down), keys, window focus, fullscreen on F11 and
// the window's close.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>

#include "engine/runtime.h"

namespace paw {

class SdlWindow;

class SdlInput {
 public:
  explicit SdlInput(SdlWindow& window) : window_(window) {}

  /// Applies one event to `next`. Focus changes go to `onFocus`. Returns false when the
  /// window was asked to close.
  bool Handle(const SDL_Event& event, InputFrame& next, const std::function<void(bool)>& onFocus);

  /// The game's key for an SDL key, or KeyCode::Count for one the game does not know.
  static KeyCode Translate(SDL_Scancode scancode);

 private:
  /// Window units from the top left to drawable pixels from the bottom left.
  Vec3 ToPixels(float x, float y) const;

  SdlWindow& window_;
  std::int64_t finger_ = -1;  // the touch that acts as the pointer, or -1
  bool fingerActive_ = false;
};

}  // namespace paw
