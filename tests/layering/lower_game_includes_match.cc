// Must not compile with the view of economy/ and services/ (the game manager is above them),
// and does compile with the whole game's view.
#include "match/common_manager.h"
