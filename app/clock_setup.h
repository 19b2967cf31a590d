// The clock of a run: the test clock (a fixed start instant and zone, moved only by the input
// script's clock_advance lines, so a run reads the same times on every machine) or the
// device's own clock and zone. Headless runs take the test clock unless told otherwise.
#pragma once

#include <functional>

namespace paw {

/// Declares clock.mode, clock.start and clock.zone. Runs before the command line is read.
void DeclareClockSettings();

/// Installs the clock the settings ask for in the current runtime and returns what moves it
/// forward (the input script's clock_advance). With the test clock, its zone becomes the
/// process's local zone. Throws UsageError for a setting it cannot run with, before
/// installing anything.
std::function<void(double seconds)> InstallClock(bool headless);

}  // namespace paw
