// Must not compile with the view of fighters/ (the screens are above them), and does compile
// with the whole game's view.
#include "screens/ui_manager.h"
