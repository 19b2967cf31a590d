// Must not compile with the view of fighters/ (the game manager is above the fighters; they
// reach match/'s state machine only), and does compile with the whole game's view.
#include "match/common_manager.h"
