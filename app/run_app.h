// RunApp: the whole executable: registers the scenes, reads the command line, wires the
// backends into the runtime, runs the game and flushes the save store at exit.
#pragma once

namespace paw {

/// Exit status: 0 on success, 2 on bad usage, 3 when the save store cannot be used.
int RunApp(int argc, const char* const* argv);

}  // namespace paw
