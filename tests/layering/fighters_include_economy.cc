// Must not compile with the view of fighters/ (they reach no wallet), and does compile with
// the whole game's view.
#include "economy/shop.h"
