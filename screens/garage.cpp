// Garage: the cards are brought up to date every frame the screen is shown; texts are only
// written when they change.
#include "screens/garage.h"

#include "economy/shop.h"
#include "platform/store.h"
#include "screens/visibility.h"
#include "screens/wardrobe.h"

namespace paw {

namespace {
// Derives the look of each card from two sources: the shop knows the selected index, the wardrobe
// knows which skins are owned and which one is worn. Update works it all out again on each call
// and remembers nothing, so a change made elsewhere appears at the next call. Select stores the
// choice in the shop first and then runs Update, which reads it back.
constexpr Color kSelectedFrame{1, 0.8f, 0.2f, 1};
constexpr Color kPlainFrame{0, 0, 0, 0};
constexpr Color kWornColor{0.33f, 0.85f, 0.42f, 1};
constexpr Color kNextColor{1, 0.8f, 0.2f, 1};
constexpr Color kLockedColor{0.6f, 0.63f, 0.72f, 1};

void SetText(Text* text, const std::string& value, Color color) {
  if (!text) return;
  if (text->text != value) text->text = value;
  text->color = color;
}

void SetLabel(Button* button, const std::string& label, bool interactable) {
  if (!button) return;
  if (button->label != label) button->label = label;
  button->interactable = interactable;
}
}  // namespace

void Garage::Update() {
  Shop* wallet = shop.get();
  const Wardrobe* dresser = wardrobe.get();
  if (!wallet || !dresser) return;
  const int selected = wallet->GetSelectedItem(itemName);
  const int gold = wallet->GetGold();
  for (size_t i = 0; i < cards.size(); ++i) {
    const int index = static_cast<int>(i);
    const Card& card = cards[i];
    const bool owned = dresser->IsOwned(index);
    const bool forSale = !owned && card.price > 0;
    // A skin for sale is shown as it looks: that is what the player saves for.
    SetShown(card.look.get(), owned || forSale);
    SetShown(card.locked.get(), !owned && !forSale);
    const bool choosable = owned && index != selected;
    SetShown(card.button.get(), choosable);
    SetShown(card.buyButton.get(), forSale);
    SetShown(card.state.get(), !choosable && !forSale);
    if (forSale) {
      const bool affordable = gold >= card.price;
      SetLabel(card.buyButton.get(),
               affordable ? kBuyPrefix + std::to_string(card.price)
                          : kNeedPrefix + std::to_string(card.price - gold) + " MORE",
               affordable);
      continue;
    }
    if (Image* frame = card.frame.get())
      frame->color = owned && index == selected ? kSelectedFrame : kPlainFrame;
    if (!owned)
      SetText(card.state.get(), kLocked, kLockedColor);
    else if (index == dresser->worn())
      SetText(card.state.get(), kWearing, kWornColor);
    else
      SetText(card.state.get(), kNextStage, kNextColor);
  }
}

void Garage::Buy(int index) {
  const Wardrobe* dresser = wardrobe.get();
  Shop* wallet = shop.get();
  if (!wallet || !dresser || index < 0 || static_cast<size_t>(index) >= cards.size()) return;
  const int price = cards[static_cast<size_t>(index)].price;
  if (price <= 0 || dresser->IsOwned(index)) return;
  if (!wallet->BuyItem(itemName, index, price)) return;
  wallet->SelectItem(itemName, index);
  // Gold spent on a coat is kept at once, as any other thing the player earns.
  Store::SaveCheckpoint();
  Update();
}

void Garage::Select(int index) {
  const Wardrobe* dresser = wardrobe.get();
  Shop* wallet = shop.get();
  if (!wallet || !dresser || !dresser->IsOwned(index)) return;
  wallet->SelectItem(itemName, index);
  Update();
}

}  // namespace paw
