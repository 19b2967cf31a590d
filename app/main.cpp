// pawstrike: the game's executable.
#include "app/run_app.h"

int main(int argc, char** argv) {
  return paw::RunApp(argc, argv);
}
