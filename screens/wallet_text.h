// WalletText: keeps a text showing one balance of the wallet (the gems on the coins and
// continue screens, where the screen manager shows only the gold).
#pragma once

#include <string>

#include "platform/engine.h"
#include "platform/ui.h"

namespace paw {

class Shop;

class WalletText : public Behaviour<WalletText> {
 public:
  enum class Balance { Gold, Gem };

  Ref<Shop> shop;
  Ref<Text> text;
  Balance balance = Balance::Gem;
  /// Written before the number.
  std::string prefix;

  void Update() override;
};

}  // namespace paw
