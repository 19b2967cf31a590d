// RunApp: settings and scenes are registered before the command line is read (so --set and
// --scene can be checked); then the game runs to its end, or in the browser starts and is
// driven by the page's animation frames.
#include "app/run_app.h"

#include <iostream>

#include "app/autoplayer.h"
#ifdef __EMSCRIPTEN__
#include "app/browser_run.h"
#endif
#include "app/clock_setup.h"
#include "app/command_line.h"
#include "app/exit_status.h"
#include "app/frame_trace.h"
#include "app/game_run.h"
#include "app/services_setup.h"
#include "app/terminal_log.h"
#include "app/window_loop.h"
#include "scenes/register_scenes.h"

namespace paw {

int RunApp(int argc, const char* const* argv) {
  const TerminalLog terminalLog;
  RegisterScenes();
  DeclareServiceSettings();
  DeclareClockSettings();
  Autoplayer::DeclareSettings();
  WindowLoop::DeclareSettings();
  FrameTrace::DeclareSettings();
  CommandLine::Result parsed = CommandLine::Parse(argc, argv);
  std::cout << parsed.out << std::flush;
  if (!parsed.err.empty()) std::cerr << "pawstrike: " << parsed.err << "\n";
  if (!parsed.options) return parsed.exitCode;
#ifdef __EMSCRIPTEN__
  return StartInBrowser(*parsed.options);
#else
  return ExitStatusOf([&] { return GameRun(*parsed.options).RunToEnd(); });
#endif
}

}  // namespace paw
