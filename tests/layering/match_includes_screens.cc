// Must not compile with the view of match/ (the screens are above the game manager and the
// stage set-up), and does compile with the whole game's view.
#include "screens/ui_manager.h"
