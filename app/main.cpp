// pawstrike: the game's executable.
#include "app/run_app.h"

#if defined(__SANITIZE_ADDRESS__)
// Sanitizer builds: SDL's start-up leaves a D-Bus buffer for the life of the process, inside
// the system library; the same entry as tests/lsan.supp, so a run by hand reports only ours.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n";
}
#endif

int main(int argc, char** argv) {
  return paw::RunApp(argc, argv);
}
