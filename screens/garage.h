// Garage: the screen of the player's cat skins. Each card shows a skin's look once it is
// owned; an owned skin that is not selected has a button that selects it, the selected one
// says whether the cat wears it now or from the next stage, and a prize still to win says so.
// A skin sold for gold shows its look and its price: its button buys it (through the wallet's
// BuyItem) once the gold is there, and says how much more is needed until then.
#pragma once

#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/ui.h"

namespace paw {

class Shop;
class Wardrobe;

class Garage : public Behaviour<Garage> {
 public:
  struct Card {
    /// Selects the skin; shown on an owned card that is not the selected one.
    Ref<Button> button;
    /// The skin's look, shown once it is owned.
    Ref<GameObject> look;
    /// Stands in for the look while the skin is a prize still to win.
    Ref<GameObject> locked;
    /// Where the button is not: worn, worn next stage, or a prize.
    Ref<Text> state;
    /// Outlines the selected card.
    Ref<Image> frame;
    /// Gold the skin costs; 0 for one that is not sold (the cat's own coat, a prize).
    int price = 0;
    /// Buys the skin: shown on a card for sale that is not owned.
    Ref<Button> buyButton;
  };

  Ref<Shop> shop;
  Ref<Wardrobe> wardrobe;
  std::string itemName = "CatSkin";
  /// Indexed by item index.
  ObjectVector<Card> cards;

  /// Keeps the cards up to date while the screen is shown.
  void Update() override;
  /// Selects an owned skin; a locked one stays unselected.
  void Select(int index);
  /// Buys a skin for sale with its price and selects it; nothing is spent when it is owned
  /// already, not for sale, or the gold does not cover it.
  void Buy(int index);

  static constexpr const char* kWearing = "WEARING";
  static constexpr const char* kNextStage = "NEXT STAGE";
  static constexpr const char* kLocked = "A PRIZE TO WIN";
  static constexpr const char* kBuyPrefix = "BUY ";
  static constexpr const char* kNeedPrefix = "NEED ";
};

}  // namespace paw
