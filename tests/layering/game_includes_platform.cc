// The control case: the game layer's view does reach the platform headers.
#include "platform/engine.h"
#include "platform/store.h"
