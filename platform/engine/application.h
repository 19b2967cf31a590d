// Application: whether the game is running, the device it runs on, its frame-rate request and
// a way to quit.
#pragma once

namespace paw {

/// The kind of device the game runs on; the desktop build is a Linux player.
enum class RuntimePlatform { LinuxPlayer, Android, IPhonePlayer };

class Application {
 public:
  static RuntimePlatform platform();
  /// True while the runtime runs frames; false once it shuts down, so long-lived routines
  /// can end by themselves.
  static bool isPlaying();
  /// A request only: the window loop paces itself to it, headless runs ignore it.
  static void SetTargetFrameRate(int framesPerSecond);
  static int targetFrameRate();
  /// Ends the game after the current frame.
  static void Quit();
};

}  // namespace paw
