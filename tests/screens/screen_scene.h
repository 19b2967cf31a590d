// The stage's screens for the screen tests, built in code: the game manager, the wallet and
// the screen manager with the nine screens and their widgets, the fight HUD's hints, the
// continue countdown (on a child of its screen) and the camera views. It is registered as
// "GameScene", so a reload through the game manager builds it again; the real builder is
// put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "economy/shop.h"
#include "match/common_manager.h"
#include "platform/input.h"
#include "platform/ui.h"
#include "scenes/game_scene.h"
#include "screens/in_game_ui.h"
#include "screens/save_me_ui.h"
#include "screens/ui_manager.h"
#include "services/orvo_google_review.h"
#include "tests/support/fake_services.h"
#include "tests/support/scene_fixture.h"

namespace paw {

struct ScreenSceneShape {
  int views = 3;
  /// Without the garage, win-a-car, coin and prize screens.
  bool someScreensMissing = false;
  float countTime = 3;
};

/// Where the main screen's one button lies, in window pixels (the canvas is 540 × 960).
inline constexpr Vec3 kMainButtonCentre{270, 480, 0};
/// A point with no control over it.
inline constexpr Vec3 kEmptySpace{20, 20, 0};

inline void BuildScreenScene(const ScreenSceneShape& shape) {
  auto& game = GameObject::Create("CommonManager").AddComponent<CommonManager>();
  GameObject::Create("Shop").AddComponent<Shop>();
  auto& ui = GameObject::Create("UIManager").AddComponent<UIManager>();
  ui.commonManager = game;

  auto& canvas = GameObject::Create("Canvas").AddComponent<Canvas>();
  auto child = [](const char* name, GameObject& parent) -> GameObject& {
    return GameObject::Create(name, &parent.transform());
  };
  auto text = [&](const char* name, GameObject& parent) -> Text& {
    return child(name, parent).AddComponent<Text>();
  };
  auto screen = [&](const char* name) -> GameObject& { return child(name, canvas.gameObject()); };

  GameObject& main = screen("MainUI");
  GameObject& hud = screen("InGameUI");
  GameObject& pause = screen("PauseUI");
  GameObject& saveMe = screen("SaveMeUI");
  GameObject& result = screen("ResultUI");
  ui.mainUI = main;
  ui.inGameUI = hud;
  ui.pauseUI = pause;
  ui.saveMeUI = saveMe;
  ui.resultUI = result;
  if (!shape.someScreensMissing) {
    ui.garageUI = screen("GarageUI");
    ui.winACarUI = screen("WinACarUI");
    ui.coinUI = screen("CoinUI");
    ui.prizeUI = screen("PrizeUI");
  }

  GameObject& header = screen("Header");
  ui.score1 = text("Score", header);
  ui.bestScore1 = text("BestScore", header);
  ui.coinText = text("Coins", header);
  ui.currentLevel = text("CurrentLevel", header);
  Slider& levelSlider = child("LevelSlider", header).AddComponent<Slider>();
  levelSlider.interactable = false;  // it fills the canvas: presses go through it
  ui.levelSlider = levelSlider;

  GameObject& garageButton = child("GarageButton", main);
  garageButton.AddComponent<RectTransform>()
      .Place({0, 0}, {kMainButtonCentre.x, kMainButtonCentre.y}, {200, 80})
      .pivot = {0.5f, 0.5f};
  garageButton.AddComponent<Button>();
  ui.testStageText = text("TestStageText", main);
  Slider& testSlider = child("TestStageSlider", main).AddComponent<Slider>();
  testSlider.maxValue = 100;
  testSlider.onValueChanged.Bind(ui, &UIManager::OnChangeTestStage);
  ui.testStageSlider = testSlider;
  ui.testStageButton = child("TestStageButton", main);
  ui.freeCoinButton = child("FreeCoinButton", main);
  ui.freeCoinButton2 = child("FreeCoinButton2", main);

  auto& hints = hud.AddComponent<InGameUI>();
  hints.left = child("Left", hud).AddComponent<Image>();
  hints.right = child("Right", hud).AddComponent<Image>();
  hints.left->color = {1, 0.5f, 0.25f, 1};
  hints.right->color = {0, 1, 0, 1};
  hints.releaseFinger = child("ReleaseFinger", hud);
  hints.dragFly = child("HudDragFly", hud);

  auto& countdown = child("Countdown", saveMe).AddComponent<SaveMeUI>();
  countdown.countTime = shape.countTime;
  countdown.timerImage = child("TimerImage", countdown.gameObject()).AddComponent<Image>();
  countdown.timerText = text("TimerText", countdown.gameObject());
  countdown.dragFly = child("SaveMeDragFly", countdown.gameObject());
  ui.saveMeFreeButton = child("SaveMeFreeButton", saveMe);
  ui.saveMeCoinButton = child("SaveMeCoinButton", saveMe);
  ui.saveMeCoinText = text("SaveMeCoinText", saveMe);

  ui.nextStageButton = child("NextStageButton", result);
  ui.tryAgainButton = child("TryAgainButton", result);
  ui.resultButtonUI = child("ResultButtons", result);
  ui.newBestScore = text("NewBestScore", result);
  ui.gainGold = text("GainGold", result);
  ui.rank = text("Rank", result);

  for (int i = 0; i < shape.views; ++i)
    ui.gameViews.push_back(GameObject::Create("View" + std::to_string(i)));
}

class ScreenScene {
 public:
  ScreenScene() { fixture.SetFrameDelta(0.25); }
  ~ScreenScene() { RegisterGameScene(); }
  ScreenScene(const ScreenScene&) = delete;
  ScreenScene& operator=(const ScreenScene&) = delete;

  /// Builds the scene and wakes it; nothing has started yet.
  UIManager& Wake(ScreenSceneShape shape = {}) {
    fixture.LoadScene(kGameSceneName, [shape] { BuildScreenScene(shape); });
    return ui();
  }
  /// Wakes the scene and runs its first frame, in which everything shown starts.
  UIManager& Load(ScreenSceneShape shape = {}) {
    Wake(shape);
    fixture.Step();
    return ui();
  }

  UIManager& ui() { return *FindObjectOfType<UIManager>(); }
  CommonManager& game() { return *CommonManager::commonManager; }
  Shop& shop() { return *FindObjectOfType<Shop>(); }
  MemoryStore& store() { return fixture.store(); }
  GameObject& Object(std::string_view name) {
    GameObject* found = GameObject::Find(name, true);
    EXPECT_NE(found, nullptr) << name;
    return *found;
  }
  bool Shown(std::string_view name) { return Object(name).activeSelf(); }
  std::string TextOf(std::string_view name) { return Object(name).GetComponent<Text>()->text; }
  /// The one screen shown, by name; "none" when none is, "several" when more are.
  std::string ShownScreen() {
    std::string shown = "none";
    for (GameObject* screen : {ui().mainUI.get(), ui().inGameUI.get(), ui().pauseUI.get(),
                               ui().saveMeUI.get(), ui().resultUI.get(), ui().garageUI.get(),
                               ui().winACarUI.get(), ui().coinUI.get(), ui().prizeUI.get()}) {
      if (!screen || !screen->activeSelf()) continue;
      shown = shown == "none" ? screen->name : "several";
    }
    return shown;
  }

  /// One frame in which the space key goes down.
  void PressSpace() { PressKey(KeyCode::Space); }
  void PressKey(KeyCode key) {
    fixture.runtime().nextInput().keysDown[static_cast<size_t>(key)] = true;
    fixture.Step();
  }
  /// A frame in which the pointer goes down at `at`, then one in which it is released.
  void Tap(Vec3 at) {
    InputFrame& in = fixture.runtime().nextInput();
    in.pointerPosition = at;
    in.pointerDown = in.pointerHeld = true;
    fixture.Step();
    in.pointerHeld = false;
    in.pointerUp = true;
    fixture.Step();
  }

  /// Stage ends the game manager has sent to analytics (complete or fail).
  int StageEnds() const {
    int ends = 0;
    for (const std::string& call : services.analytics->calls)
      if (call.starts_with("progression complete") || call.starts_with("progression fail")) ++ends;
    return ends;
  }

  SceneFixture fixture;
  FakeServices services;
};

}  // namespace paw
