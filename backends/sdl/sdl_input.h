// SdlInput: turns SDL's events into the runtime's input for the next frame: the pointer
// (left mouse button or the first finger down) in the picture's pixels, wherever the
// letterboxed picture lies in the window; keys; window focus, which a minimised window has
// lost too; and the window's close.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <optional>

#include "engine/runtime.h"

namespace paw {

class SdlWindow;

class SdlInput {
 public:
  explicit SdlInput(SdlWindow& window) : window_(window) {}

  /// Applies one event to `next`. Focus changes go to `onFocus`, each change once (a window
  /// that loses focus as it is minimised says so once). Returns false when the window was
  /// asked to close.
  bool Handle(const SDL_Event& event, InputFrame& next, const std::function<void(bool)>& onFocus);

  /// The game's key for an SDL key, or KeyCode::Count for one the game does not know.
  static KeyCode Translate(SDL_Scancode scancode);

 private:
  /// Window units from the top left to the picture's pixels from its bottom left.
  Vec3 ToPixels(float x, float y) const;
  void Focus(bool hasFocus, InputFrame& next, const std::function<void(bool)>& onFocus);

  SdlWindow& window_;
  std::optional<bool> posted_;  // the last focus change passed on
  std::int64_t finger_ = -1;    // the touch that acts as the pointer, or -1
  bool fingerActive_ = false;
};

}  // namespace paw
