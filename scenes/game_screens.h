// The nine screens of "GameScene" on one portrait canvas, with a status strip above them
// (level, stage progress, gold): every widget the screen manager names is made here and
// set on it, and every control is bound to the operation it stands for (the scene wiring
// page of the repo lists them).
#pragma once

#include "platform/engine.h"
#include "platform/ui.h"

namespace paw {

class CatGame;
class CommonManager;
class OfferRewards;
class Shop;
class UIManager;
class Wardrobe;

/// What the rest of the scene needs of the screens.
struct GameScreens {
  Slider* playerEnergy = nullptr;
  Slider* enemyEnergy = nullptr;
  /// The canvas, for panels that lie over every screen.
  GameObject* canvas = nullptr;
};

/// Builds the canvas "UICanvas", fills `ui`'s screens and widgets and binds the controls to
/// `ui`, `offers`, `manager`, `shop` and `wardrobe`. Only the main screen starts active.
GameScreens BuildGameScreens(UIManager& ui, OfferRewards& offers, CommonManager& manager,
                             Shop& shop, Wardrobe& wardrobe, CatGame& catGame);

}  // namespace paw
