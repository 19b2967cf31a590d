// PrizeShowcase: the win-a-car screen, where the player sees a prize: the one the next
// complete group of levels wins (from the prize screen's SEE PRIZE, with a way back), or the
// one just won (from its UNLOCK, with a way on to the next stage and no way back to the offer).
#pragma once

#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/ui.h"

namespace paw {

class CommonManager;
class Shop;

class PrizeShowcase : public Behaviour<PrizeShowcase> {
 public:
  Ref<Shop> shop;
  Ref<CommonManager> commonManager;
  std::string itemName = "CatSkin";
  /// One card per item index; only the one shown stands on the screen.
  ObjectVector<Ref<GameObject>> cards;
  Ref<Text> title;
  Ref<Text> hint;
  /// Back to the prize screen, while the prize is only being looked at.
  Ref<GameObject> backButton;
  /// On to the next stage, once the prize is won.
  Ref<GameObject> wearButton;

  /// Shows the prize the next complete group wins, and at which level.
  void ShowNextPrize();
  /// Wins the current prize (owned and selected through the wallet) and shows it; with every
  /// prize owned, shows the selected skin instead.
  void UnlockPrize();
};

}  // namespace paw
