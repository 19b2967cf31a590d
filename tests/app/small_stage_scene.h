// A small stage for the app's watchers: the game manager, the wallet, the screen manager
// with its nine screens laid out on a canvas (the result screen's next-stage and try-again
// buttons, a continue screen with a no-thanks button, a play button in the middle of the
// main screen) and, when asked, a stage component that stays asleep, so a test sets the
// stage's opponent and its outcome flags itself. The buttons count their presses.
#pragma once

#include <string>

#include "economy/shop.h"
#include "fighters/animal.h"
#include "fighters/ball_manager.h"
#include "fighters/cat.h"
#include "match/cat_game.h"
#include "match/common_manager.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "scenes/ui_builder.h"
#include "screens/ui_manager.h"
#include "services/orvo_google_review.h"

namespace paw {

/// Counts the presses of the small stage's buttons.
class PressCounter : public Behaviour<PressCounter> {
 public:
  void NextStage() { ++nextStage; }
  void TryAgain() { ++tryAgain; }
  void NoThanks() { ++noThanks; }
  void Play() { ++play; }
  int nextStage = 0, tryAgain = 0, noThanks = 0, play = 0;
};

struct SmallStage {
  CommonManager* manager = nullptr;
  Shop* shop = nullptr;
  UIManager* screens = nullptr;
  /// Null when built without one.
  CatGame* stage = nullptr;
  PressCounter* presses = nullptr;
  GameObject* continueOffer = nullptr;
};

struct SmallStageOptions {
  int level = 1;
  bool withStage = true;
  CatGame::EnemyType enemyType = CatGame::EnemyType::ENEMY_CAT;
};

/// Builds the small stage into the scene being built; `out` receives its parts.
inline void BuildSmallStage(const SmallStageOptions& options, SmallStage& out) {
  auto& manager = GameObject::Create("CommonManager").AddComponent<CommonManager>();
  manager.testLevel = true;
  manager.level = options.level;
  out.manager = &manager;
  out.shop = &GameObject::Create("Shop").AddComponent<Shop>();
  out.presses = &GameObject::Create("Presses").AddComponent<PressCounter>();
  PressCounter& presses = *out.presses;

  UiBuilder canvas = UiBuilder::NewCanvas("Canvas");
  const UiPlace whole{UiAnchor::kCenter, {0, 0}, UiLook::kCanvasSize};
  auto screen = [&](const char* name) { return &canvas.AddGroup(name, whole); };
  auto& screens = GameObject::Create("UIManager").AddComponent<UIManager>();
  screens.commonManager = manager;
  screens.mainUI = screen("MainUI");
  screens.inGameUI = screen("InGameUI");
  screens.pauseUI = screen("PauseUI");
  screens.saveMeUI = screen("SaveMeUI");
  screens.resultUI = screen("ResultUI");
  screens.garageUI = screen("GarageUI");
  screens.winACarUI = screen("WinACarUI");
  screens.coinUI = screen("CoinUI");
  screens.prizeUI = screen("PrizeUI");

  UiBuilder main(*screens.mainUI);
  main.AddButton("PlayButton", "Play", {UiAnchor::kCenter, {0, 0}, {200, 90}})
      .onClick.Bind(presses, &PressCounter::Play);
  screens.currentLevel =
      main.AddLabel("CurrentLevel", "1", 30, {UiAnchor::kTop, {0, -60}, {300, 50}});
  screens.bestScore1 = main.AddLabel("BestScore", "0", 30, {UiAnchor::kTop, {0, -120}, {300, 50}});
  screens.coinText = main.AddLabel("Coins", "0", 30, {UiAnchor::kTopRight, {-80, -60}, {150, 50}});
  screens.testStageText =
      main.AddLabel("TestStageText", "1", 24, {UiAnchor::kBottom, {0, 200}, {200, 40}});
  screens.testStageSlider = main.AddSlider(
      "TestStageSlider", {UiAnchor::kBottom, {0, 150}, {300, 30}}, UiLook::kProgress);
  screens.testStageButton =
      &main.AddButton("TestStageButton", "Test", {UiAnchor::kBottom, {0, 90}, {200, 60}})
           .gameObject();
  screens.levelSlider =
      main.AddBar("LevelSlider", {UiAnchor::kTop, {0, -180}, {300, 20}}, UiLook::kProgress);
  screens.rank = main.AddLabel("Rank", "", 24, {UiAnchor::kTop, {0, -220}, {200, 40}});
  screens.freeCoinButton =
      &main.AddButton("FreeCoinButton", "Free", {UiAnchor::kTopLeft, {80, -60}, {120, 60}})
           .gameObject();
  screens.freeCoinButton2 =
      &main.AddButton("FreeCoinButton2", "Free", {UiAnchor::kTopLeft, {80, -130}, {120, 60}})
           .gameObject();
  screens.score1 = UiBuilder(*screens.inGameUI)
                       .AddLabel("Score", "0", 30, {UiAnchor::kTop, {0, -60}, {200, 50}});

  UiBuilder result(*screens.resultUI);
  screens.gainGold = result.AddLabel("GainGold", "0", 40, {UiAnchor::kCenter, {0, 200}, {300, 60}});
  screens.newBestScore =
      result.AddLabel("NewBestScore", "New best!", 40, {UiAnchor::kCenter, {0, 300}, {300, 60}});
  GameObject& buttons =
      result.AddGroup("ResultButtons", {UiAnchor::kCenter, {0, -200}, {500, 300}});
  screens.resultButtonUI = &buttons;
  UiBuilder row(buttons);
  Button& next =
      row.AddButton("NextStageButton", "Next", {UiAnchor::kCenter, {-120, 0}, {200, 90}});
  next.onClick.Bind(presses, &PressCounter::NextStage);
  screens.nextStageButton = &next.gameObject();
  Button& again =
      row.AddButton("TryAgainButton", "Again", {UiAnchor::kCenter, {120, 0}, {200, 90}});
  again.onClick.Bind(presses, &PressCounter::TryAgain);
  screens.tryAgainButton = &again.gameObject();

  UiBuilder offer(*screens.saveMeUI);
  screens.saveMeFreeButton =
      &offer.AddButton("SaveMeFreeButton", "Free", {UiAnchor::kCenter, {0, 100}, {200, 80}})
           .gameObject();
  Button& paid = offer.AddButton("SaveMeCoinButton", "1", {UiAnchor::kCenter, {0, 0}, {200, 80}});
  screens.saveMeCoinButton = &paid.gameObject();
  screens.saveMeCoinText =
      offer.AddLabel("SaveMeCoinText", "1", 24, {UiAnchor::kCenter, {0, -60}, {200, 40}});
  offer.AddButton("NoThanksButton", "No thanks", {UiAnchor::kCenter, {0, -200}, {200, 80}})
      .onClick.Bind(presses, &PressCounter::NoThanks);
  out.continueOffer = screens.saveMeUI.get();
  out.screens = &screens;

  if (options.withStage) {
    // Asleep: it never wakes, so nothing but the test writes the outcome flags.
    GameObject& holder = GameObject::Create("CatGame");
    holder.SetActive(false);
    auto& stage = holder.AddComponent<CatGame>();
    stage.commonManager = manager;
    stage.enemyType = options.enemyType;
    out.stage = &stage;
  }
}

}  // namespace paw
