// Garage: the cards are brought up to date every frame the screen is shown; texts are only
// written when they change.
#include "screens/garage.h"

#include "economy/shop.h"
#include "screens/visibility.h"
#include "screens/wardrobe.h"

namespace paw {

namespace {
constexpr Color kSelectedFrame{1, 0.8f, 0.2f, 1};
constexpr Color kPlainFrame{0, 0, 0, 0};

void SetText(Text* text, const char* value) {
  if (text && text->text != value) text->text = value;
}
}  // namespace

void Garage::Update() {
  Shop* wallet = shop.get();
  const Wardrobe* dresser = wardrobe.get();
  if (!wallet || !dresser) return;
  const int selected = wallet->GetSelectedItem(itemName);
  for (size_t i = 0; i < cards.size(); ++i) {
    const int index = static_cast<int>(i);
    const Card& card = cards[i];
    const bool owned = dresser->IsOwned(index);
    SetShown(card.look.get(), owned);
    SetShown(card.locked.get(), !owned);
    const bool choosable = owned && index != selected;
    SetShown(card.button.get(), choosable);
    SetShown(card.state.get(), !choosable);
    if (Image* frame = card.frame.get())
      frame->color = owned && index == selected ? kSelectedFrame : kPlainFrame;
    SetText(card.state.get(), !owned                     ? kLocked
                              : index == dresser->worn() ? kWearing
                                                         : kNextStage);
  }
}

void Garage::Select(int index) {
  const Wardrobe* dresser = wardrobe.get();
  Shop* wallet = shop.get();
  if (!wallet || !dresser || !dresser->IsOwned(index)) return;
  wallet->SelectItem(itemName, index);
  Update();
}

}  // namespace paw
