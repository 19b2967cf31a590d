// CommandLine: reads pawstrike's options (CLI11), applies --set to the settings and checks
// every value, so the run itself starts only with usable options.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "scenes/register_scenes.h"

namespace paw {

struct AppOptions {
  bool headless = false;
  /// Simulated seconds per frame in a headless run.
  double dt = 1.0 / 60.0;
  /// Stop after this many frames; without it a headless run goes on until the game quits.
  std::optional<int> frames;
  /// Stop after this many settled stages (result buttons shown, stage gold paid).
  std::optional<int> stages;
  std::filesystem::path dataDir;
  std::string scene = kStartScene;
  std::optional<std::filesystem::path> inputFile;
  std::optional<std::filesystem::path> traceFile;
  /// With a window: a PNG of frame `frames`, then the run ends.
  std::optional<std::filesystem::path> screenshot;
  /// A built-in player taps to start and to fight, and presses the result controls.
  bool autoplay = false;
};

class CommandLine {
 public:
  /// Either options to run with, or an exit: status, what goes to standard output (help,
  /// version, the settings list) and the one-line reason for standard error.
  struct Result {
    std::optional<AppOptions> options;
    int exitCode = 0;
    std::string out;
    std::string err;
  };

  /// Settings and scenes must be registered first: --set and --scene are checked against
  /// them. --set values are applied to Settings as they are read.
  static Result Parse(int argc, const char* const* argv);

  /// $XDG_DATA_HOME/pawstrike when set and not empty, else ~/.local/share/pawstrike; empty
  /// when neither XDG_DATA_HOME nor HOME is set.
  static std::filesystem::path DefaultDataDir();

  /// Every setting with its type, default and help, one a line.
  static std::string SettingsListing();
};

}  // namespace paw
