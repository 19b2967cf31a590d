// Must not compile with the view of fighters/ (they reach no outside service), and does
// compile with the whole game's view.
#include "services/ad_manager.h"
