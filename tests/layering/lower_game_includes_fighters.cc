// Must not compile with the view of economy/ and services/ (the fighters are above them),
// and does compile with the whole game's view.
#include "fighters/cat.h"
