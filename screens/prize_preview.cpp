// PrizePreview: before a stage is played the level counts as not yet cleared, so the bar
// stands at the levels of the group already behind the player.
#include "screens/prize_preview.h"

#include <cstdint>
#include <string>

#include "economy/shop.h"
#include "match/common_manager.h"
#include "platform/saturating.h"
#include "screens/prize_cards.h"
#include "screens/visibility.h"

namespace paw {

void PrizePreview::ShowPreview() {
  SetShown(progress.get(), false);
  SetShown(preview.get(), true);
  const int level = commonManager ? commonManager->level : 1;
  const int left =
      SaturatingAdd(SaturatingAdd(PrizeLevel(level), SaturatingMultiply(level, -1)), 1);
  if (Slider* bar = previewSlider.get()) bar->SetValue(0.2f * static_cast<float>(5 - left));
  if (Text* text = previewText.get())
    text->text =
        left == 1 ? "CLEAR THIS LEVEL TO WIN" : "CLEAR " + std::to_string(left) + " LEVELS TO WIN";
  ShowPrizeCard();
}

void PrizePreview::ShowProgress() {
  SetShown(preview.get(), false);
  SetShown(progress.get(), true);
  // The manager still holds the level just cleared.
  const int level = commonManager ? commonManager->level : 1;
  const int left = SaturatingAdd(PrizeLevel(level), SaturatingMultiply(level, -1));
  if (Text* text = progressText.get())
    text->text = left == 0   ? "FIVE LEVELS CLEARED!"
                 : left == 1 ? "ONE MORE LEVEL TO WIN"
                             : std::to_string(left) + " MORE LEVELS TO WIN";
  ShowPrizeCard();
}

void PrizePreview::ShowPrizeCard() {
  Shop* wallet = shop.get();
  if (!wallet) return;
  const int prize = NextPrize(*wallet, itemName);
  ShowCard(cards, prize == 0 ? wallet->GetSelectedItem(itemName) : prize);
  if (Text* caption = cardCaption.get())
    caption->text = prize == 0 ? "EVERY COAT IS YOURS" : "NEXT PRIZE";
}

}  // namespace paw
