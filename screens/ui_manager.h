// UIManager: the screen manager. It shows one of the nine screens at a time (remembering
// the one before for a back control), opens the fight on a tap on the main screen, pauses
// and resumes through the time scale, and when the stage is decided runs the result in two
// timed steps: the stage settled through the game manager 1.5 s of game time after the
// result opens, the result buttons shown and the stage gold paid 1.5 s of real time after
// that. Most of its operations are bound to controls in the scene.
#pragma once

#include <array>
#include <vector>

#include "match/stage_screens.h"
#include "platform/engine.h"
#include "platform/ui.h"

namespace paw {

class CommonManager;
class Shop;

class UIManager : public Behaviour<UIManager, StageScreens> {
 public:
  Ref<CommonManager> commonManager;
  /// Replaced at start by the one wallet of the scene.
  Ref<Shop> shop;
  Ref<GameObject> mainUI;
  Ref<GameObject> inGameUI;
  Ref<GameObject> pauseUI;
  Ref<GameObject> saveMeUI;
  Ref<GameObject> resultUI;
  Ref<GameObject> garageUI;
  Ref<GameObject> winACarUI;
  Ref<GameObject> coinUI;
  Ref<GameObject> prizeUI;
  Ref<Text> score1;
  Ref<Text> bestScore1;
  Ref<Text> coinText;
  /// The new-best-score marker: its object is shown or hidden.
  Ref<Text> newBestScore;
  Ref<Text> currentLevel;
  /// The gold won, written by the game manager when it settles a cleared stage.
  Ref<Text> gainGold;
  Ref<Slider> levelSlider;
  /// The screen shown now.
  Ref<GameObject> selectedUI;

 private:
  Ref<GameObject> exSelectedUI;

 public:
  Ref<GameObject> saveMeFreeButton;
  Ref<GameObject> saveMeCoinButton;
  Ref<Text> saveMeCoinText;
  Ref<GameObject> freeCoinButton;
  Ref<GameObject> freeCoinButton2;
  Ref<GameObject> nextStageButton;
  Ref<GameObject> tryAgainButton;
  /// The group of result buttons, revealed last.
  Ref<GameObject> resultButtonUI;
  /// Hidden at start; nothing shows it again.
  Ref<Text> rank;
  Ref<Text> testStageText;
  Ref<Slider> testStageSlider;
  Ref<GameObject> testStageButton;
  /// Alternative camera views; exactly one is active.
  std::vector<Ref<GameObject>> gameViews;

 private:
  int currentView = 0;
  float currentStateTime = 0;

 public:
  bool paused = false;

 private:
  bool adOn = false;
  bool resultOn = false;
  bool isGameEnd = false;
  bool saveMeFreeDone = false;
  static inline float adStartTime = 0;
  /// Scaled seconds since the result opened.
  float resultTime_ = 0;
  /// The screen the pause left and its back step, for the resume.
  Ref<GameObject> screenBeforePause_;
  Ref<GameObject> backBeforePause_;

 public:
  void Start() override;
  void Update() override;
  /// The window lost focus (or was minimised) in the middle of a fight: the fight pauses.
  void OnApplicationFocus(bool hasFocus) override;

  /// Shows one screen and hides the other eight; the continue screen restarts its countdown.
  void SelectUI(GameObject* selectUI);
  /// Activates the camera view stored under "CameraView" (0 when out of range).
  void SelectGameView();
  /// Steps to the next camera view and stores it.
  void NextGameView();
  /// The pause screen; the player's hold on the pause.
  void PauseGame();
  /// Back to the screen the pause left; the player lets go of the pause.
  void ResumeGame();
  /// Settles a decided stage first, lets go of the stage's pauses, then the game manager
  /// reloads the scene.
  void RestartGame();
  /// Ends the game from the pause screen: a decided stage is settled first, then the
  /// application quits (the save is flushed on the way out).
  void QuitGame();
  /// Back to the screen shown before this one, when there was one.
  void BackToEXScene();
  void OnSaveMeFree();
  /// Shows `newNeedCoin` as the price of the paid continue; -1 hides that button.
  void OnSaveMeCoin(int newNeedCoin);
  void NoThanks() {}
  /// Called by the game manager when a bought continue completes.
  void ContinueGame() override {}
  /// The game manager's gold for a cleared stage, in the gained-gold text.
  void ShowGoldWon(int gold) override;
  /// Hides the free-gold buttons for 150 s of real time; pays nothing itself.
  void OnFreeCoin();
  void OnNeedCoin();
  /// The test slider's change event: shows its value.
  void OnChangeTestStage();
  /// Stores the test slider's value, truncated, as "Level" and reloads the scene.
  void StartTestStage();

  /// The result screen has been opened for this stage.
  bool resultOpened() const { return adOn; }
  /// The stage has been settled (GameEnd called).
  bool stageSettled() const { return resultOn; }
  /// The result buttons are shown and the stage gold paid.
  bool resultButtonsShown() const { return isGameEnd; }
  /// The free continue has been used.
  bool freeContinueUsed() const { return saveMeFreeDone; }
  int CurrentView() const { return currentView; }

 private:
  /// The nine screens in the order they are hidden: main, fight HUD, pause, continue,
  /// result, garage, win-a-car, coins, prize.
  std::array<GameObject*, 9> Screens() const;
  // The steps of a frame, in the order Update runs them.
  void OpenResultWhenDecided();
  void SettleStage();
  /// Settles the stage through the game manager: GameEnd, the result's buttons, the
  /// interstitial on its turn.
  void SettleNow();
  void RevealResultButtons();
  /// Shows the result buttons and pays the stage gold.
  void PayStageGold();
  /// Before a reload: a decided stage settled and paid, the stage's pauses let go.
  void LeaveStage();
  void RefreshWidgets();
  void TapToPlay();
  /// Silences the sound source on this object that the continue and free-gold offers play.
  void StopOfferSound();
};

}  // namespace paw
