// StartInBrowser: the game in a web page. The browser cannot be kept waiting, so the run is
// started, its window opened, and each animation frame of the page runs one step of it; the
// save's folder is copied to the browser's lasting storage after every commit and backup.
// When the game ends the page is told its exit status (Module.onGameOver).
#pragma once

#include "app/command_line.h"

namespace paw {

/// Starts the run and returns at once: 0, or the exit status of a start that failed.
int StartInBrowser(const AppOptions& options);

}  // namespace paw
