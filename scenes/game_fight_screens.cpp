// The screens of the fight itself: the HUD with its bars and teaching hints, the pause
// screen, the continue offer with its countdown, and the result.
#include "economy/shop.h"
#include "match/cat_game.h"
#include "match/common_manager.h"
#include "scenes/game_screens_kit.h"
#include "screens/fight_hint.h"
#include "screens/in_game_ui.h"
#include "screens/offer_rewards.h"
#include "screens/result_banner.h"
#include "screens/save_me_ui.h"
#include "screens/stage_figure_text.h"
#include "screens/ui_manager.h"
#include "screens/wallet_text.h"

namespace paw {

using UiAnchor::kBottom;
using UiAnchor::kCenter;
using UiAnchor::kTop;
using UiAnchor::kTopLeft;
using UiAnchor::kTopRight;

namespace {
// Fills four screen objects that the UIManager already holds with widgets, and wires them to the
// game. Clicks go out through onClick bindings to the UIManager or to the offers. The other way,
// the widgets that change during play are stored in the UIManager, the offers or a component added
// to the screen, so that these can update them later. Each builder dereferences its screen without
// a check, so the screen objects must exist before any builder runs.
constexpr Color kHint{1, 0.72f, 0.2f, 0.75f};
constexpr Color kGem{0.45f, 0.85f, 0.95f, 1};
constexpr char kSaveMeCountTime[] = "SaveMeUI.countTime";
}  // namespace

// The two energy bars are handed back through the reference parameters, which are set on every
// call. The sliders belong to the screen, so the pointers last no longer than it does.
void BuildFightScreen(const ScreenTargets& to, Slider*& playerEnergy, Slider*& enemyEnergy) {
  GameObject& screen = *to.ui.inGameUI;
  UiBuilder ui(screen);

  // The top strip: both energies with their names, pause between them.
  constexpr Vec2 kBarSize{200, 26};
  ui.AddLabel("PlayerName", "YOU", 22, {kTopLeft, {24, -22}, {200, 28}}, TextAnchor::MiddleLeft);
  playerEnergy = &ui.AddBar("playerEnergy", {kTopLeft, {24, -54}, kBarSize}, UiLook::kPlayerEnergy);
  ui.AddLabel("EnemyName", "RIVAL", 22, {kTopRight, {-24, -22}, {200, 28}},
              TextAnchor::MiddleRight);
  // Filled from the right, as the mirror image of the player's bar, so falling energy shrinks
  // towards the right edge of the screen.
  enemyEnergy = &ui.AddBar("enemyEnergy", {kTopRight, {-24, -54}, kBarSize}, UiLook::kEnemyEnergy,
                           Slider::Direction::RightToLeft);
  Button& pause =
      ui.AddButton("PauseButton", "II", {kTop, {0, -48}, {64, 64}}, UiLook::kSecondary, 28);
  // Half of the button's 64 units, which turns the square into a circle.
  pause.cornerRadius = 32;
  pause.onClick.Bind(to.ui, &UIManager::PauseGame);
  // The score rises with every hit, under the level.
  auto& score = screen.AddComponent<StageFigureText>();
  // The figure is left at its default here, while the result screen's StageFigureText picks
  // GemsWon. The label below starts as the prefix plus a zero, so it reads properly before the
  // first update.
  score.commonManager = to.manager;
  score.prefix = "SCORE ";
  score.text = ui.AddLabel("HudScore", "SCORE 0", 26, {kTop, {0, -196}, {300, 34}});
  score.text->shadowColor = {0, 0, 0, 0.6f};

  // The hints of the first fights: two rings where the thumb goes, fading out, and the words.
  auto& hints = screen.AddComponent<InGameUI>();
  // The rings mirror each other about the middle of the screen: with centres at -130 and 130 and a
  // width of 110, a gap of 150 stays between them.
  hints.left = ui.AddCircle("left", {kBottom, {-130, 190}, {110, 110}}, kHint);
  hints.right = ui.AddCircle("right", {kBottom, {130, 190}, {110, 110}}, kHint);
  GameObject& release = ui.AddGroup("releaseFinger", {kBottom, {0, 100}, {500, 60}});
  UiBuilder(release).AddLabel("Text", "TAP TO STRIKE!", 40, {kCenter, {0, 0}, {500, 60}});
  hints.releaseFinger = release;
  GameObject& drag = ui.AddGroup("dragFly", {kBottom, {0, 55}, {500, 40}});
  // Two components share this hint: FightHint holds the label and the cat game, while InGameUI
  // holds the group around the label. Moving the label out of the group would part the words from
  // what InGameUI controls.
  auto& hint = screen.AddComponent<FightHint>();
  hint.catGame = to.catGame;
  hint.text = UiBuilder(drag).AddLabel("Text", "HIT WHEN YOUR RIVAL IS OPEN", 22,
                                       {kCenter, {0, 0}, {520, 40}});
  hint.text->shadowColor = {0, 0, 0, 0.6f};
  hints.dragFly = drag;
}

// Nothing on this screen changes, so no widget is kept. The buttons are 86 tall and sit 110 apart,
// at 40, -70 and -180, which leaves 24 units between neighbours.
void BuildPauseScreen(const ScreenTargets& to) {
  GameObject& screen = *to.ui.pauseUI;
  UiBuilder ui(screen);
  ui.AddBackdrop("Backdrop");
  ui.AddPanel("Panel", {kCenter, {0, -20}, {420, 500}});
  AddTitle(ui, "Title", "PAUSED", {0, 150});
  ui.AddButton("ResumeButton", "RESUME", {kCenter, {0, 40}, {300, 86}})
      .onClick.Bind(to.ui, &UIManager::ResumeGame);
  ui.AddButton("RestartButton", "RESTART", {kCenter, {0, -70}, {300, 86}}, UiLook::kSecondary)
      .onClick.Bind(to.ui, &UIManager::RestartGame);
  ui.AddButton("QuitButton", "QUIT", {kCenter, {0, -180}, {300, 86}}, UiLook::kSecondary)
      .onClick.Bind(to.ui, &UIManager::QuitGame);
}

void BuildContinueScreen(const ScreenTargets& to) {
  GameObject& screen = *to.ui.saveMeUI;
  UiBuilder ui(screen);
  ui.AddBackdrop("Backdrop");
  ui.AddPanel("Panel", {kCenter, {0, 10}, {460, 600}});
  AddTitle(ui, "Title", "CONTINUE?", {0, 240});

  auto& countdown = screen.AddComponent<SaveMeUI>();
  // The setting is read once, while the screen is built; changing it afterwards does not reach
  // this countdown.
  countdown.countTime = Settings::GetFloat(kSaveMeCountTime);
  ui.AddCircle("TimerBack", {kCenter, {0, 110}, {150, 150}}, UiLook::kCountdownBack);
  countdown.timerImage =
      ui.AddRing("timerImage", {kCenter, {0, 110}, {150, 150}}, UiLook::kCountdownRing, 0);
  // The disc covers the middle of the ring, so it has to be added after it. With 116 against 150
  // across, a band of 17 units stays visible all round, and the number added next lies on top.
  ui.AddCircle("TimerHole", {kCenter, {0, 110}, {116, 116}}, UiLook::kCountdownHole);
  countdown.timerText = ui.AddLabel("timerText", "", 60, {kCenter, {0, 110}, {110, 110}});
  GameObject& drag = ui.AddGroup("dragFly", {kCenter, {0, 10}, {440, 34}});
  UiBuilder(drag).AddLabel("Text", "KEEP YOUR RIVAL'S DAMAGE", 22, {kCenter, {0, 0}, {440, 34}});
  countdown.dragFly = drag;
  // The answers to this screen go to the offers, which need this link to reach the countdown.
  to.offers.countdown = countdown;

  Button& free = ui.AddButton("saveMeFreeButton", "FREE CONTINUE", {kCenter, {0, -60}, {360, 80}},
                              UiLook::kPlayerEnergy, 28);
  free.onClick.Bind(to.offers, &OfferRewards::TakeFreeContinue);
  // The UIManager holds both buttons' objects, so it can show or hide either offer, although the
  // clicks themselves go to the offers.
  to.ui.saveMeFreeButton = free.gameObject();
  Button& paid = ui.AddButton("saveMeCoinButton", "CONTINUE", {kCenter, {0, -155}, {360, 80}},
                              UiLook::kAccent, 28);
  paid.onClick.Bind(to.offers, &OfferRewards::BuyContinue);
  to.ui.saveMeCoinButton = paid.gameObject();
  // The price rides on the right of the paid button: a gem and the count.
  UiBuilder price(paid.gameObject());
  // The gem and the count are children of the paid button, so they move and disappear with it.
  price.AddCircle("Gem", {UiAnchor::kTopRight, {-64, -40}, {26, 26}}, kGem);
  // The price is written from saveMeGem as it stands now, so the manager needs its value before
  // this builder runs. The label is kept in the UIManager for later changes.
  to.ui.saveMeCoinText =
      price.AddLabel("saveMeCoinText", std::to_string(to.manager.saveMeGem), 26,
                     {UiAnchor::kTopRight, {-22, -40}, {40, 30}}, TextAnchor::MiddleRight);
  auto& gems = screen.AddComponent<WalletText>();
  gems.shop = to.shop;
  gems.prefix = "GEMS ";
  gems.text = ui.AddLabel("GemText", "", 22, {kCenter, {0, -218}, {300, 30}});
  ui.AddButton("NoThanksButton", "NO THANKS", {kBottom, {0, 84}, {260, 64}}, UiLook::kSecondary, 24)
      .onClick.Bind(to.offers, &OfferRewards::DeclineContinue);
}

// Call this after BuildPrizeScreen. BindOpensPrizeProgress looks for the PrizePreview on the prize
// screen, and if it finds none, the next-stage button only opens that screen, without moving its
// bar on.
void BuildResultScreen(const ScreenTargets& to) {
  GameObject& screen = *to.ui.resultUI;
  to.offers.resultUI = screen;
  UiBuilder ui(screen);
  ui.AddBackdrop("Backdrop", {0, 0, 0, 0.35f});

  auto& banner = screen.AddComponent<ResultBanner>();
  banner.commonManager = to.manager;
  // Both titles occupy the same spot and start hidden, because together they would overlap.
  // ResultBanner holds the two and the manager, and so can show the one that fits the result.
  Text& clear = AddTitle(ui, "ClearTitle", "YOU WIN!", {0, 250}, 78);
  clear.color = UiLook::kGold;
  clear.gameObject().SetActive(false);
  banner.clearTitle = clear.gameObject();
  Text& failed = AddTitle(ui, "FailedTitle", "YOU LOSE", {0, 250}, 78);
  failed.color = UiLook::kEnemyEnergy;
  failed.gameObject().SetActive(false);
  banner.failedTitle = failed.gameObject();
  to.ui.newBestScore = ui.AddLabel("newBestScore", "NEW BEST!", 34, {kCenter, {0, 188}, {400, 44}});
  to.ui.newBestScore->color = UiLook::kPrimary;
  to.ui.rank = ui.AddLabel("rank", "", 26, {kCenter, {0, 150}, {300, 34}});

  ui.AddPanel("ScorePanel", {kCenter, {0, 70}, {400, 150}});
  ui.AddLabel("ScoreLabel", "SCORE", 24, {kCenter, {-90, 110}, {160, 30}}).color =
      Color{0.75f, 0.78f, 0.86f, 1};
  to.ui.score1 = ui.AddLabel("score1", "0", 40, {kCenter, {-90, 70}, {160, 50}});
  ui.AddCircle("GoldCoin", {kCenter, {36, 70}, {40, 40}}, UiLook::kGold);
  // The coin, 40 wide around 36, ends at 56, and this label, 120 wide around 120, starts at 60.
  // Aligned to the left, the amount stays next to the coin however many digits it has.
  to.ui.gainGold =
      ui.AddLabel("gainGold", "0", 40, {kCenter, {120, 70}, {120, 50}}, TextAnchor::MiddleLeft);
  ui.AddLabel("GoldLabel", "GOLD WON", 24, {kCenter, {90, 110}, {160, 30}}).color =
      Color{0.75f, 0.78f, 0.86f, 1};
  // A gem the stage paid, under the score, once it is settled.
  GameObject& gemGroup = ui.AddGroup("GemsWon", {kCenter, {0, -30}, {400, 44}});
  UiBuilder gem(gemGroup);
  gem.AddCircle("Gem", {kCenter, {-110, 0}, {34, 34}}, kGem);
  // The component sits on the screen rather than in the group it shows, so hiding the group does
  // not also switch off what has to reveal it.
  auto& gems = screen.AddComponent<StageFigureText>();
  gems.commonManager = to.manager;
  gems.figure = StageFigureText::Figure::GemsWon;
  gems.prefix = "GEMS WON +";
  gems.text = gem.AddLabel("gemsWon", "", 30, {kCenter, {20, 0}, {240, 40}});
  gems.text->color = kGem;
  gems.shownWhenEarned = gemGroup;
  gemGroup.SetActive(false);

  // The buttons appear once the stage is settled and its gold paid.
  GameObject& buttons = ui.AddGroup("resultButtonUI", {kBottom, {0, 220}, {540, 260}});
  to.ui.resultButtonUI = buttons;
  UiBuilder row(buttons);
  // This group and TryAgainGroup fill the same area, and their main buttons lie exactly on top of
  // each other. Only one may be active at a time; the UIManager holds both to choose between them.
  GameObject& next = row.AddGroup("NextStageGroup", {kCenter, {0, 0}, {540, 260}});
  // On to the prize screen, whose bar moves on with the level just cleared.
  BindOpensPrizeProgress(
      UiBuilder(next).AddButton("NextStageButton", "NEXT STAGE", {kCenter, {0, 40}, {340, 96}},
                                UiLook::kPrimary, 34),
      to);
  to.ui.nextStageButton = next;
  GameObject& retry = row.AddGroup("TryAgainGroup", {kCenter, {0, 0}, {540, 260}});
  UiBuilder again(retry);
  again
      .AddButton("TryAgainButton", "TRY AGAIN", {kCenter, {0, 40}, {340, 96}}, UiLook::kPrimary, 34)
      .onClick.Bind(to.ui, &UIManager::RestartGame);
  // The target is fixed when the click is bound, so saveMeUI must already be set, though its
  // contents may be built later.
  again.AddButton("ContinueButton", "CONTINUE", {kCenter, {0, -70}, {340, 80}}, UiLook::kAccent, 28)
      .onClick.Bind(to.ui, &UIManager::SelectUI, to.ui.saveMeUI.get());
  to.ui.tryAgainButton = retry;
}

}  // namespace paw
