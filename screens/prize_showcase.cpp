// PrizeShowcase: the wallet's prize operations do the winning; this screen only says what
// was won.
#include "screens/prize_showcase.h"

#include <string>

#include "economy/shop.h"
#include "match/common_manager.h"
#include "screens/prize_cards.h"
#include "screens/visibility.h"

namespace paw {

namespace {
void Say(Text* text, std::string words) {
  if (text) text->text = std::move(words);
}
}  // namespace

void PrizeShowcase::ShowNextPrize() {
  Shop* wallet = shop.get();
  if (!wallet) return;
  const int prize = NextPrize(*wallet, itemName);
  const int level = commonManager ? commonManager->level : 1;
  if (prize == 0) {
    ShowCard(cards, wallet->GetSelectedItem(itemName));
    Say(title.get(), "EVERY COAT IS YOURS");
    Say(hint.get(), "CHOOSE ONE IN THE GARAGE");
  } else {
    ShowCard(cards, prize);
    Say(title.get(), "YOUR NEXT PRIZE");
    Say(hint.get(), "CLEAR LEVEL " + std::to_string(PrizeLevel(level)) + " TO WIN IT");
  }
  SetShown(backButton.get(), true);
  SetShown(wearButton.get(), false);
}

void PrizeShowcase::UnlockPrize() {
  Shop* wallet = shop.get();
  if (!wallet) return;
  const bool something = wallet->IsThereLockedPrize(itemName);
  // Owns and selects the prize; the selection is the skin just won.
  if (something) wallet->UnlockPrize(itemName);
  ShowCard(cards, wallet->GetSelectedItem(itemName));
  Say(title.get(), something ? "NEW COAT!" : "EVERY COAT IS YOURS");
  Say(hint.get(), something ? "YOUR CAT WEARS IT FROM THE NEXT STAGE" : "CHOOSE ONE IN THE GARAGE");
  SetShown(backButton.get(), false);
  SetShown(wearButton.get(), true);
}

}  // namespace paw
