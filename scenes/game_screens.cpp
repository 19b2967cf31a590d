// The canvas and its status strip, the shared screen kit, and the menus around the fight:
// the main screen and the coins (the prizes' screens have a file of their own).
#include "scenes/game_screens.h"

#include <array>

#include "economy/shop.h"
#include "effects/sound_toggle.h"
#include "match/common_manager.h"
#include "scenes/game_screens_kit.h"
#include "screens/offer_rewards.h"
#include "screens/ui_manager.h"
#include "screens/wallet_text.h"

namespace paw {

using UiAnchor::kBottom;
using UiAnchor::kCenter;
using UiAnchor::kTop;
using UiAnchor::kTopLeft;
using UiAnchor::kTopRight;

namespace {
constexpr Color kDim{0.75f, 0.78f, 0.86f, 1};
constexpr Color kGemBlue{0.45f, 0.85f, 0.95f, 1};

// Level, stage progress and gold stay in view over every screen.
void BuildStatusStrip(UiBuilder& canvas, UIManager& ui) {
  // Offsets inside the strip are relative to the strip's own anchors, since the builder below
  // works on this group and not on the canvas.
  GameObject& strip = canvas.AddGroup("StatusStrip", {kTop, {0, -100}, {540, 80}});
  UiBuilder row(strip);
  // The label is right-aligned and the number left-aligned in boxes of 120 whose offsets lie 130
  // apart, so a gap of 10 stays between them and a longer number grows to the right only.
  row.AddLabel("LevelLabel", "LEVEL", 30, {kCenter, {-44, 8}, {120, 44}}, TextAnchor::MiddleRight);
  ui.currentLevel =
      row.AddLabel("currentLevel", "1", 34, {kCenter, {86, 8}, {120, 44}}, TextAnchor::MiddleLeft);
  Slider& progress = row.AddBar("levelSlider", {kCenter, {0, -24}, {180, 10}}, UiLook::kProgress);
  // The bar takes a share from 0 to 1, not a count of points or energy.
  progress.minValue = 0;
  progress.maxValue = 1;
  ui.levelSlider = progress;
  row.AddCircle("Coin", {kTopRight, {-24, -22}, {34, 34}}, UiLook::kGold);
  ui.coinText = row.AddLabel("coinText", "0", 26, {kTopRight, {-66, -22}, {140, 34}},
                             TextAnchor::MiddleRight);
}

}  // namespace

// Makes a hidden screen that fills the canvas. Its parts can be added while it is inactive.
// Screens are siblings under the canvas, so the order of these calls is their drawing order.
GameObject& AddScreen(UiBuilder& canvas, const std::string& name) {
  GameObject& screen = GameObject::Create(name, &canvas.parent().transform());
  screen.AddComponent<RectTransform>().Stretch();
  screen.SetActive(false);
  return screen;
}

// The box grows with the font, so a large title is not cut: size 74 gives a height of about 104.
// The text is returned so that the caller can set its color.
Text& AddTitle(UiBuilder& ui, const std::string& name, std::string_view text, Vec2 offset,
               float fontSize) {
  Text& title = ui.AddLabel(name, text, fontSize, {kCenter, offset, {500, fontSize * 1.4f}});
  title.shadowColor = {0, 0, 0, 0.6f};
  return title;
}

// Only places the button. It does nothing until the caller binds onClick, as BuildCoinScreen does.
Button& AddBackButton(UiBuilder& ui, const std::string& name) {
  return ui.AddButton(name, "BACK", {kBottom, {0, 110}, {240, 76}}, UiLook::kSecondary);
}

// Needs mainUI and garageUI to exist already: the first is dereferenced at once, the second is
// read when its button is bound.
void BuildMainScreen(const ScreenTargets& to) {
  GameObject& screen = *to.ui.mainUI;
  UiBuilder ui(screen);
  AddTitle(ui, "Title", "PAWSTRIKE", {0, 250}, 74).color = UiLook::kPrimary;
  ui.AddLabel("Tagline", "HEAD AND PAW. TIME YOUR TAPS.", 22, {kCenter, {0, 196}, {500, 30}})
      .color = kDim;
  // Added before the two labels that share its place, so they are drawn over it.
  ui.AddPanel("BestPanel", {kCenter, {0, 134}, {220, 50}}, {0.1f, 0.12f, 0.2f, 0.55f});
  to.ui.bestScore1 = ui.AddLabel("bestScore1", "0", 26, {kCenter, {30, 134}, {120, 40}});
  ui.AddLabel("BestLabel", "BEST", 22, {kCenter, {-44, 134}, {80, 40}}).color = UiLook::kGold;
  ui.AddLabel("TapToFight", "TAP TO FIGHT", 44, {kBottom, {0, 330}, {500, 60}});

  // The round menu buttons along the foot of the screen.
  struct Entry {
    const char* name;
    const char* label;
    Color color;
  };
  // The order matters twice: it sets the places from left to right, and the bindings below pick
  // the buttons by index. The +300 is plain text and does not follow a change of the reward.
  const std::array<Entry, 4> entries{{{"GarageButton", "GARAGE", UiLook::kAccent},
                                      {"PrizeButton", "PRIZES", UiLook::kSecondary},
                                      {"CameraViewButton", "VIEW", UiLook::kSecondary},
                                      {"freeCoinButton", "FREE\n+300", UiLook::kPrimary}}};
  std::array<Button*, 4> buttons{};
  for (size_t i = 0; i < entries.size(); ++i) {
    // Four centers 130 apart, symmetric about the middle: -195, -65, 65 and 195. With buttons 112
    // wide, 18 is left between neighbors.
    const float x = -195 + 130 * static_cast<float>(i);
    buttons[i] = &ui.AddButton(entries[i].name, entries[i].label, {kBottom, {x, 150}, {112, 112}},
                               entries[i].color, 22);
    // Half of the 112 side, which turns the square into a circle.
    buttons[i]->cornerRadius = 56;
  }
  // The garage's pointer is taken now, so a screen assigned to garageUI later would not be the one
  // opened.
  buttons[0]->onClick.Bind(to.ui, &UIManager::SelectUI, to.ui.garageUI.get());
  BindOpensPrizePreview(*buttons[1], to);
  buttons[2]->onClick.Bind(to.ui, &UIManager::NextGameView);
  buttons[3]->onClick.Bind(to.offers, &OfferRewards::TakeFreeGold);
  to.ui.freeCoinButton = buttons[3]->gameObject();

  // Beside the gold of the status strip: more gold.
  Button& more = ui.AddButton("CoinsButton", "+", {kTopRight, {-22, -168}, {44, 44}},
                              UiLook::kPlayerEnergy, 30);
  more.cornerRadius = 20;
  more.onClick.Bind(to.ui, &UIManager::OnNeedCoin);

  // Sound on or off, kept in the save from run to run.
  Button& sound = ui.AddButton("SoundButton", "SOUND ON", {kTopLeft, {18, -22}, {140, 40}},
                               UiLook::kSecondary, 20);
  // Half the height of 40, so the ends are fully round.
  sound.cornerRadius = 20;
  // The toggle lives on the button's own object, so the two share one lifetime.
  auto& toggle = sound.gameObject().AddComponent<SoundToggle>();
  toggle.button = sound;
  sound.onClick.Bind(toggle, &SoundToggle::Toggle);

  // The developer's stage picker: hidden when the screen manager starts.
  to.ui.testStageText = ui.AddLabel("testStageText", "1", 24, {kBottom, {0, 290}, {300, 30}});
  Slider& stage =
      ui.AddSlider("testStageSlider", {kBottom, {-60, 250}, {300, 22}}, UiLook::kProgress);
  // The range is set before the value, so the starting 1 already lies inside it.
  stage.minValue = 1;
  stage.maxValue = 60;
  stage.wholeNumbers = true;
  // Sets the start without calling listeners, so building the screen never counts as a choice of
  // stage. It matches the "1" the label starts with.
  stage.SetValueWithoutNotify(1);
  stage.onValueChanged.Bind(to.ui, &UIManager::OnChangeTestStage);
  to.ui.testStageSlider = stage;
  Button& go = ui.AddButton("testStageButton", "PLAY", {kBottom, {150, 250}, {110, 50}},
                            UiLook::kAccent, 24);
  go.onClick.Bind(to.ui, &UIManager::StartTestStage);
  to.ui.testStageButton = go.gameObject();
}

// Fills the coinUI object, which must exist. The backdrop goes in first because later parts are
// drawn over earlier ones.
void BuildCoinScreen(const ScreenTargets& to) {
  GameObject& screen = *to.ui.coinUI;
  UiBuilder ui(screen);
  ui.AddBackdrop("Backdrop", {0.08f, 0.1f, 0.16f, 0.9f});
  AddTitle(ui, "Title", "COINS", {0, 230}).color = UiLook::kGold;
  ui.AddPanel("Panel", {kCenter, {0, 60}, {440, 300}});
  ui.AddCircle("GemIcon", {kCenter, {-30, 150}, {40, 40}}, kGemBlue);
  // Sits on the screen object itself, so it is active only while the coin screen is.
  auto& gems = screen.AddComponent<WalletText>();
  gems.shop = to.shop;
  gems.text =
      ui.AddLabel("GemText", "0", 32, {kCenter, {70, 150}, {140, 40}}, TextAnchor::MiddleLeft);
  ui.AddLabel("Offer", "WATCH AND WIN", 26, {kCenter, {0, 80}, {400, 34}}).color = kDim;
  Button& free = ui.AddButton("freeCoinButton2", "FREE +300 GOLD", {kCenter, {0, 0}, {340, 86}},
                              UiLook::kPrimary, 28);
  // How gems are earned, so a player knows what the continue's price asks of them.
  ui.AddPanel("GemPanel", {kCenter, {0, -150}, {440, 170}});
  // The four lines must fit the panel, which spans -65 to -235: the first is centered at -90 and
  // the last at -208.
  ui.AddLabel("GemTitle", "EARN GEMS BY PLAYING", 26, {kCenter, {0, -90}, {420, 34}}).color =
      kGemBlue;
  // Fixed wording: it has to be changed together with the setting CommonManager.gemLevelStep, and
  // the next line with CommonManager.gemsForUnhurtClear.
  ui.AddLabel("GemWayLevel", "+1 FOR EVERY FIFTH LEVEL CLEARED", 21,
              {kCenter, {0, -135}, {420, 30}});
  ui.AddLabel("GemWayUnhurt", "+1 FOR A WIN WITHOUT A SCRATCH", 21,
              {kCenter, {0, -170}, {420, 30}});
  // The price is spelled out here too, while the game takes it from CommonManager.saveMeGem.
  ui.AddLabel("GemUse", "A GEM BUYS A CONTINUE AFTER A LOST FIGHT", 18,
              {kCenter, {0, -208}, {420, 28}})
      .color = kDim;
  // The same call as the main screen's free button, so both lead to one offer.
  free.onClick.Bind(to.offers, &OfferRewards::TakeFreeGold);
  to.ui.freeCoinButton2 = free.gameObject();
  AddBackButton(ui, "CoinBackButton").onClick.Bind(to.ui, &UIManager::BackToEXScene);
}

// Call it once per scene load, after the managers and the stage component exist and before the
// sounds and hit feedback are added: those visit the finished buttons and energy bars. The
// returned pointers refer to objects the scene owns.
GameScreens BuildGameScreens(UIManager& ui, OfferRewards& offers, CommonManager& manager,
                             Shop& shop, Wardrobe& wardrobe, CatGame& catGame) {
  UiBuilder canvas = UiBuilder::NewCanvas("UICanvas");
  // Holds the managers by reference, so the screens assigned to ui below are visible through it to
  // every builder.
  const ScreenTargets to{ui, offers, manager, shop, wardrobe, catGame};
  GameScreens screens;
  screens.canvas = &canvas.parent();
  // Every screen exists before any control is bound to open one; only the main screen is
  // shown before the screen manager starts.
  ui.mainUI = AddScreen(canvas, "MainUI");
  ui.inGameUI = AddScreen(canvas, "InGameUI");
  ui.pauseUI = AddScreen(canvas, "PauseUI");
  ui.saveMeUI = AddScreen(canvas, "SaveMeUI");
  ui.resultUI = AddScreen(canvas, "ResultUI");
  ui.garageUI = AddScreen(canvas, "GarageUI");
  ui.winACarUI = AddScreen(canvas, "WinACarUI");
  ui.coinUI = AddScreen(canvas, "CoinUI");
  ui.prizeUI = AddScreen(canvas, "PrizeUI");
  ui.mainUI->SetActive(true);
  BuildWinACarScreen(to);
  BuildGarageScreen(to);
  BuildCoinScreen(to);
  BuildPrizeScreen(to);
  BuildPauseScreen(to);
  BuildContinueScreen(to);
  BuildResultScreen(to);
  // Fills in the two energy bars, which the caller hands to the stage component and to the hit
  // feedback.
  BuildFightScreen(to, screens.playerEnergy, screens.enemyEnergy);
  BuildMainScreen(to);
  // Comes after the screens so that it is drawn over them.
  BuildStatusStrip(canvas, ui);
  // Above every screen, over its title for a while: why a rewarded ad granted nothing.
  GameObject& notice = canvas.AddGroup("offerNotice", {kCenter, {0, 240}, {500, 100}});
  UiBuilder toast(notice);
  toast.AddPanel("Panel", {kCenter, {0, 0}, {500, 100}}, {0.08f, 0.09f, 0.14f, 0.94f});
  // Starts empty; the box is 20 narrower and 10 lower than the panel, which keeps a margin around
  // the words.
  Text& words = toast.AddLabel("offerNoticeText", "", 28, {kCenter, {0, 0}, {480, 90}});
  words.color = UiLook::kGold;
  notice.SetActive(false);
  // The offers get both the group to show and the text to fill, and the group stays hidden until
  // then.
  offers.noticeUI = notice;
  offers.notice = words;
  return screens;
}

}  // namespace paw
