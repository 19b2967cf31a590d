// What the prize screens share: which skin is the next prize, and showing the one card of a
// row of skin cards (one per item index) that stands for a skin.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "economy/shop.h"
#include "platform/engine.h"
#include "platform/saturating.h"
#include "screens/visibility.h"

namespace paw {

/// The prize a complete group of levels wins next, or 0 when every prize is owned.
inline int NextPrize(const Shop& shop, std::string_view itemName) {
  return shop.IsThereLockedPrize(itemName) ? shop.GetPrizeIndex() : 0;
}

/// Shows the card of skin `index` and hides the others.
inline void ShowCard(const ObjectVector<Ref<GameObject>>& cards, int index) {
  for (size_t i = 0; i < cards.size(); ++i)
    SetShown(cards[i].get(), static_cast<int>(i) == index);
}

/// The last level of the group of five that `level` is in: the level that wins the prize.
/// Taken in 64 bits: the largest stored level has its group's end past the int range.
inline int PrizeLevel(int level) {
  return level < 1 ? 5 : SaturateToInt((std::int64_t{level} - 1) / 5 * 5 + 5);
}

}  // namespace paw
