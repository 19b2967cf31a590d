// Garage: the screen of the player's cat skins. Each card shows a skin's look once it is
// owned; an owned skin that is not selected has a button that selects it, the selected one
// says whether the cat wears it now or from the next stage, and a prize still to win says so.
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
  };

  Ref<Shop> shop;
  Ref<Wardrobe> wardrobe;
  std::string itemName = "CatSkin";
  /// Indexed by item index.
  std::vector<Card> cards;

  /// Keeps the cards up to date while the screen is shown.
  void Update() override;
  /// Selects an owned skin; a locked one stays unselected.
  void Select(int index);

  static constexpr const char* kWearing = "WEARING";
  static constexpr const char* kNextStage = "NEXT STAGE";
  static constexpr const char* kLocked = "A PRIZE TO WIN";
};

}  // namespace paw
