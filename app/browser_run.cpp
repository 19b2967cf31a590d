// StartInBrowser: the page (web/save_folder.js) mounts the data folder on IndexedDB and loads
// it before main runs, and keeps one copy back in flight at a time (Module.pawSync).
#include "app/browser_run.h"

#include <SDL.h>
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

void TellPageGameOver(int status) {
  EM_ASM(
      {
        if (Module.onGameOver) Module.onGameOver($0);
      },
      status);
}

/// The run the page's frames drive, and whether the game had the focus after the last one.
struct BrowserRun {
  std::unique_ptr<GameRun> run;
  bool hadFocus = true;
};

void Frame(void* arg) {
  auto* browser = static_cast<BrowserRun*>(arg);
  GameRun& run = *browser->run;
  const int status = ExitStatusOf([&run] { return run.Step() ? -1 : run.Finish(); });
  if (status < 0) {
    // What a step that lost the focus wrote besides the save (the reminders it scheduled),
    // and while hidden anything written (analytics): a page in the background may be closed
    // without another word.
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    const bool hasFocus = window && (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS);
    if ((browser->hadFocus && !hasFocus) || PageHidden()) SyncToLastingStorage();
    browser->hadFocus = hasFocus;
    return;
  }
  emscripten_cancel_main_loop();
  delete browser;
  SyncToLastingStorage();
  TellPageGameOver(status);
}

}  // namespace

int StartInBrowser(const AppOptions& options) {
  pawstrike_sdl_needs();
  auto browser = std::make_unique<BrowserRun>();
  const int status = ExitStatusOf([&] {
    browser->run = std::make_unique<GameRun>(options, &SyncToLastingStorage);
    browser->run->Open();
    return 0;
  });
  if (status != 0) {
    browser.reset();
    TellPageGameOver(status);
    return status;
  }
  // Every animation frame of the page, as often as the browser draws.
  emscripten_set_main_loop_arg(&Frame, browser.release(), 0, false);
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, &OnVisibilityChange);
  return 0;
}

}  // namespace paw
