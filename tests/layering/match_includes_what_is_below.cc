// The control case: match/ reaches the fighters, the wallet and the outside services.
#include "economy/shop.h"
#include "fighters/cat.h"
#include "match/cat_game.h"
#include "services/ad_manager.h"
