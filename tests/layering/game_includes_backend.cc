// Compiled with only the game layer's view: this include must not be found.
#include "backends/sqlite/sqlite_store.h"
