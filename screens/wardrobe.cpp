// Wardrobe: the selection is read once, at the start of the stage; a skin the wallet does not
// know of (a selection from a build with more prizes) dresses the cat in its own coat.
#include "screens/wardrobe.h"

#include "economy/shop.h"
#include "fighters/cat.h"

namespace paw {

void Wardrobe::Start() {
  Shop* wallet = shop.get();
  if (wallet && !wallet->IsItemUnlocked(itemName, 0)) wallet->UnlockItem(itemName, 0);
  const int selected = wallet ? wallet->GetSelectedItem(itemName) : 0;
  Wear(selected >= 0 && selected < static_cast<int>(skins.size()) && IsOwned(selected) ? selected
                                                                                       : 0);
}

bool Wardrobe::IsOwned(int index) const {
  const Shop* wallet = shop.get();
  return index == 0 || (wallet && wallet->IsItemUnlocked(itemName, index));
}

void Wardrobe::Wear(int index) {
  worn_ = index;
  for (size_t i = 0; i < skins.size(); ++i)
    if (GameObject* accessory = skins[i].accessory.get())
      accessory->SetActive(static_cast<int>(i) == index);
  if (Cat* player = cat.get(); player && index < static_cast<int>(skins.size()))
    player->SelectColor(skins[static_cast<size_t>(index)].coat);
}

}  // namespace paw
