// SdlWindow: the game's window with its OpenGL 3.3 core context: resizable, high-DPI aware,
// vsynced when the driver allows, toggled to desktop fullscreen with F11.
#pragma once

#include <SDL.h>

#include <string>

namespace paw {

class SdlWindow {
 public:
  struct Options {
    std::string title = "Pawstrike";
    int width = 540;  ///< window units; the drawable may have more pixels on a high-DPI screen
    int height = 960;
    bool hidden = false;  ///< for tests and screenshots that need no visible window
    bool vsync = true;
  };

  /// Throws std::runtime_error naming what failed (no display, no OpenGL 3.3).
  explicit SdlWindow(const Options& options);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  /// The drawable size in pixels.
  void DrawableSize(int& width, int& height) const;
  /// The window's size in window units (what mouse events use).
  void WindowSize(int& width, int& height) const;
  void ToggleFullscreen();
  void Swap();
  bool vsync() const { return vsync_; }
  SDL_Window* handle() const { return window_; }
  SDL_GLContext context() const { return context_; }

 private:
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  bool vsync_ = false;
};

}  // namespace paw
