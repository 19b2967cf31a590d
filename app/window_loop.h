// WindowLoop: the game in its window. Each frame: SDL's events become the next frame's input
// (and focus changes), a gamepad's presses and the scripted input are applied on top, F11
// (from the keyboard or the script) switches fullscreen, the runtime runs a frame of real
// time (or of --dt), then the scene and the widgets are drawn as the 9:16 picture, shown
// whole in the middle of the window with black bars beside or above it, vsynced. A
// screenshot is the PNG of the window as shown at the frame given by --frames, after which
// the loop ends. A frame is one call of Step, so the desktop's paced loop (Run) and the
// browser's animation frame drive the same code; nothing in a step waits.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>

#include "app/input_script.h"
#include "engine/runtime.h"

namespace paw {

/// No window, no OpenGL ES 3.0, or a screenshot that cannot be written.
class WindowError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class WindowLoop {
 public:
  struct Options {
    /// Frame time; without it each frame advances by the real time it took.
    std::optional<double> dt;
    std::optional<int> frames;
    std::optional<std::filesystem::path> screenshot;
    /// Plays the game's sound on the default sound device once the window is open (with no
    /// device, the game is silent and says so in the log).
    bool sound = false;
  };

  /// `script` may be null; it must outlive the loop.
  WindowLoop(Runtime& runtime, Options options, const InputScript* script,
             InputScript::Hooks hooks);

  /// The window's settings: window.width and window.height (its size when it opens, window
  /// units) and window.fullscreen (opens fullscreen). Part of start-up.
  static void DeclareSettings();

  WindowLoop(const WindowLoop&) = delete;
  WindowLoop& operator=(const WindowLoop&) = delete;
  ~WindowLoop();

  /// Opens the window and runs until it is closed, the game quits or the frame limit;
  /// returns the number of frames run. Throws WindowError when no window or no OpenGL ES 3.0
  /// can be had. Open, then Step on a steady beat.
  int Run();

  /// Opens the window with its renderer, widget painter and (when asked) sound. Throws
  /// WindowError when no window or no OpenGL ES 3.0 can be had.
  void Open();
  /// Runs one frame (events, input, the runtime's frame, drawing, the screenshot) unless the
  /// loop is over; false once it is: the window closed, the game quit or the frame limit
  /// reached. Throws WindowError when a screenshot cannot be written.
  bool Step();
  /// Frames run so far.
  int framesRun() const { return framesRun_; }

 private:
  struct Opened;
  /// Without vsync, waits for the next beat of the game's frame-rate request.
  void Pace();

  Runtime& runtime_;
  Options options_;
  const InputScript* script_;
  InputScript::Hooks hooks_;
  std::unique_ptr<Opened> open_;
  int framesRun_ = 0;
  std::chrono::steady_clock::time_point last_, nextFrame_;
};

}  // namespace paw
