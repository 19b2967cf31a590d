// The player's cat skins as the scene builds them: the cat's own coat, the coats won as
// prizes and the coats bought with gold, each with its colours and what the cat wears with it (a
// scarf, shades, a crown). The skins are items of the wallet under one item name; index 0 is the
// cat's own coat.
#pragma once

#include <string>
#include <vector>

#include "fighters/cat.h"
#include "platform/math.h"
#include "platform/render.h"
#include "scenes/ui_builder.h"

namespace paw {

class Wardrobe;

/// The wallet's item name of the cat skins.
inline constexpr char kCatSkinItem[] = "CatSkin";

enum class SkinAccessory { None, Scarf, Shades, Crown };

struct CatSkin {
  std::string name;
  Color body, fur, eye;
  SkinAccessory accessory = SkinAccessory::None;
  /// Gold it costs in the garage; 0 for the cat's own coat and the prizes, never sold.
  int price = 0;
};

/// Every skin, by item index: the cat's own ginger coat, then the prizes in the order the
/// wallet gives them, then the coats sold for gold, cheapest first. Made once per process.
const std::vector<CatSkin>& CatSkins();

/// Gives the player's cat every skin: the prize coats join its colour list (after the coats
/// every cat has, which the opponent picks from) and the accessories go on, hidden, where
/// they are worn. Fills `wardrobe`'s skins, which dresses the cat when the stage starts.
void DressForSkins(Cat& player, Wardrobe& wardrobe);

/// A skin's look for a card: the cat's face in its colours, wearing its accessory, `size`
/// units across, centred at `at` in `ui`'s object. Returns the face's group.
GameObject& AddSkinFace(UiBuilder& ui, const std::string& name, const CatSkin& skin, Vec2 at,
                        float size);
/// The outline of a cat's face in one colour: a skin still to win.
GameObject& AddSkinSilhouette(UiBuilder& ui, const std::string& name, Color color, Vec2 at,
                              float size);

}  // namespace paw
