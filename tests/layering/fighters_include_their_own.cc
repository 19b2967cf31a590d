// The control case: fighters/ reach each other and match/'s state machine.
#include "fighters/ball_manager.h"
#include "fighters/cat.h"
#include "match/state_machine.h"
