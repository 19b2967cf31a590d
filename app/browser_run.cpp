// StartInBrowser: the page (web/shell.js) mounts the data folder on IndexedDB and loads it
// before main runs, and keeps one sync in flight at a time (Module.pawSync).
#include "app/browser_run.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <memory>

#include "app/exit_status.h"
#include "app/game_run.h"

// web/sdl_needs.js: brings in what SDL's audio needs from emscripten.
extern "C" void pawstrike_sdl_needs();

namespace paw {

namespace {

void SyncToLastingStorage() {
  EM_ASM({
    if (Module.pawSync) Module.pawSync();
  });
}

bool PageHidden() {
  EmscriptenVisibilityChangeEvent visibility{};
  return emscripten_get_visibility_status(&visibility) == EMSCRIPTEN_RESULT_SUCCESS &&
         visibility.hidden;
}

/// A hidden page gets no animation frames; a slow timer then keeps the game running far
/// enough to see its focus go (pause, save, schedule its reminders) and to stay paused.
EM_BOOL OnVisibilityChange(int, const EmscriptenVisibilityChangeEvent* visibility, void*) {
  if (visibility->hidden)
    emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, 250);
  else
    emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
  return EM_FALSE;
}

void Frame(void* arg) {
  auto* run = static_cast<GameRun*>(arg);
  const int status = ExitStatusOf([run] { return run->Step() ? -1 : run->Finish(); });
  // While hidden, what the step wrote besides the save (analytics, reminders) is kept too:
  // a hidden page may be closed without another word.
  if (status < 0 && PageHidden()) SyncToLastingStorage();
  if (status < 0) return;
  emscripten_cancel_main_loop();
  delete run;
  SyncToLastingStorage();
  EM_ASM(
      {
        if (Module.onGameOver) Module.onGameOver($0);
      },
      status);
}

}  // namespace

int StartInBrowser(const AppOptions& options) {
  pawstrike_sdl_needs();
  std::unique_ptr<GameRun> run;
  const int status = ExitStatusOf([&] {
    run = std::make_unique<GameRun>(options, &SyncToLastingStorage);
    run->Open();
    return 0;
  });
  if (status != 0) {
    run.reset();
    EM_ASM(
        {
          if (Module.onGameOver) Module.onGameOver($0);
        },
        status);
    return status;
  }
  // Every animation frame of the page, as often as the browser draws.
  emscripten_set_main_loop_arg(&Frame, run.release(), 0, false);
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, &OnVisibilityChange);
  return 0;
}

}  // namespace paw
