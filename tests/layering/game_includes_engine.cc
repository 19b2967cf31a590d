// Compiled with only the game layer's view: the runtime's host side must not be found.
#include "engine/runtime.h"
