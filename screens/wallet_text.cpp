// WalletText: the balance, rewritten each frame it is shown.
#include "screens/wallet_text.h"

#include "economy/shop.h"

namespace paw {

void WalletText::Update() {
  const Shop* wallet = shop.get();
  Text* label = text.get();
  if (!wallet || !label) return;
  const int amount = balance == Balance::Gold ? wallet->GetGold() : wallet->GetGem();
  label->text = prefix + std::to_string(amount);
}

}  // namespace paw
