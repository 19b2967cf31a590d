// SdlWindow: the game's window with its OpenGL ES 3.0 context: titled, with the game's icon
// (a cat's face, drawn here), resizable, high-DPI aware, vsynced when the driver allows,
// toggled to desktop fullscreen and back to the size it had.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

namespace paw {

class SdlWindow {
 public:
  struct Options {
    std::string title = "Pawstrike";
    int width = 540;  ///< window units; the drawable may have more pixels on a high-DPI screen
    int height = 960;
    bool hidden = false;  ///< for tests and screenshots that need no visible window
    bool vsync = true;
    bool fullscreen = false;  ///< desktop fullscreen from the start
  };

  /// Throws std::runtime_error naming what failed (no display, no OpenGL ES 3.0).
  explicit SdlWindow(const Options& options);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  /// The drawable size in pixels.
  void DrawableSize(int& width, int& height) const;
  /// The window's size in window units (what mouse events use).
  void WindowSize(int& width, int& height) const;
  void ToggleFullscreen();
  bool fullscreen() const;

  /// The icon's side, pixels.
  static constexpr int kIconSize = 64;
  /// The window's icon as RGBA bytes, top row first: an orange cat's face with ears, eyes and
  /// a pink nose on a dark round backdrop, transparent around it, smooth at the edges.
  static std::vector<std::uint8_t> IconPixels();
  void Swap();
  bool vsync() const { return vsync_; }
  SDL_Window* handle() const { return window_; }
  SDL_GLContext context() const { return context_; }

 private:
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  bool vsync_ = false;
  // The window as it was before fullscreen, to be put back.
  int windowedWidth_ = 0, windowedHeight_ = 0;
  int windowedX_ = SDL_WINDOWPOS_CENTERED, windowedY_ = SDL_WINDOWPOS_CENTERED;
  bool coveringScreen_ = false;  // fullscreen as a borderless window over the whole screen
};

}  // namespace paw
