// Wardrobe: the skins the player's cat can wear (coats and accessories won as prizes) and
// dressing the cat in the selected one when the stage starts. A skin is an item of the
// wallet: index 0 is the cat's own coat, which every player owns; the others are the prizes.
// A selection made during a stage is worn from the next stage on.
#pragma once

#include <string>
#include <vector>

#include "platform/engine.h"

namespace paw {

class Cat;
class Shop;

class Wardrobe : public Behaviour<Wardrobe> {
 public:
  /// One skin: a colour of the cat's own list (Cat::SelectColor) and what it wears with it.
  struct Skin {
    std::string name;
    int coat = 0;
    /// Shown while the skin is worn; none for a plain coat.
    Ref<GameObject> accessory;
  };

  Ref<Shop> shop;
  /// The player's cat.
  Ref<Cat> cat;
  /// The wallet's item name of the skins.
  std::string itemName = "CatSkin";
  /// Indexed by item index.
  ObjectVector<Skin> skins;

  /// Gives the player the cat's own coat (so that choosing it again is a selection too), then
  /// dresses the cat in the selected skin: its own coat when the selection is no owned skin.
  void Start() override;

  /// The skin the cat wears in this stage.
  int worn() const { return worn_; }
  bool IsOwned(int index) const;

 private:
  void Wear(int index);
  int worn_ = 0;
};

}  // namespace paw
