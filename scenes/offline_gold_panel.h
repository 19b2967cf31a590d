// Gold for coming back, as the scene holds it: the stamp keeper, the offer and its panel over
// every screen, which asks to collect the gold doubled and, a moment later, plain.
#pragma once

#include "platform/engine.h"

namespace paw {

class Shop;

/// Declares TimeStamp.unit and OfflineGold.earnGold.
void DeclareOfflineGoldSettings();

/// Builds the stamp keeper and the offer, and the offer's panel (hidden) as the last child of
/// `canvas`, so that it lies over every screen and takes every press while it is up.
void BuildOfflineGold(GameObject& canvas, Shop& shop);

}  // namespace paw
