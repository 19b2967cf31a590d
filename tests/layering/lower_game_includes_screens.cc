// Must not compile with the view of economy/ and services/ (the screens are above them),
// and does compile with the whole game's view.
#include "screens/ui_manager.h"
