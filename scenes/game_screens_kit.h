// What the builders of the game's screens share: the screen object, the round menu buttons
// and the panel titles, in the game's look.
#pragma once

#include <string>
#include <string_view>

#include "platform/ui.h"
#include "scenes/ui_builder.h"

namespace paw {

class CatGame;
class CommonManager;
class OfferRewards;
class Shop;
class UIManager;
class Wardrobe;

/// The targets the screens' controls are bound to.
struct ScreenTargets {
  UIManager& ui;
  OfferRewards& offers;
  CommonManager& manager;
  Shop& shop;
  Wardrobe& wardrobe;
  CatGame& catGame;
};

/// A screen: an object filling the canvas, inactive until the screen manager selects it.
GameObject& AddScreen(UiBuilder& canvas, const std::string& name);
/// A panel's title in large letters.
Text& AddTitle(UiBuilder& ui, const std::string& name, std::string_view text, Vec2 offset,
               float fontSize = 52);
/// A "BACK" button at the foot of a screen.
Button& AddBackButton(UiBuilder& ui, const std::string& name);

/// Each fills the screen object the screen manager already holds and binds its controls.
void BuildMainScreen(const ScreenTargets& to);
void BuildGarageScreen(const ScreenTargets& to);
void BuildWinACarScreen(const ScreenTargets& to);
void BuildCoinScreen(const ScreenTargets& to);
/// Needs the win-a-car screen built.
void BuildPrizeScreen(const ScreenTargets& to);
/// The prize screen as the main screen opens it: the progress so far (once it is built).
void BindOpensPrizePreview(Button& button, const ScreenTargets& to);
/// The prize screen as a cleared stage opens it: the bar moves on (once it is built).
void BindOpensPrizeProgress(Button& button, const ScreenTargets& to);
/// The fight HUD; its two energy bars are returned through the last two arguments.
void BuildFightScreen(const ScreenTargets& to, Slider*& playerEnergy, Slider*& enemyEnergy);
void BuildPauseScreen(const ScreenTargets& to);
void BuildContinueScreen(const ScreenTargets& to);
void BuildResultScreen(const ScreenTargets& to);

}  // namespace paw
