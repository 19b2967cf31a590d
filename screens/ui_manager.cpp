// UIManager: one screen at a time, and the result of a stage in two timed steps. The first
// step counts scaled time since the result opened, so a pause holds it; the second counts
// real time, so it runs on while an interstitial has the screen. Both run whatever screen is
// shown meanwhile (the pause screen, one a control opened): a decided stage always settles.
#include "screens/ui_manager.h"

#include <array>
#include <charconv>
#include <string>
#include <string_view>

#include "economy/reward_time.h"
#include "economy/shop.h"
#include "match/common_manager.h"
#include "match/scene_wiring.h"
#include "platform/audio.h"
#include "platform/float_text.h"
#include "platform/input.h"
#include "platform/store.h"
#include "screens/save_me_ui.h"
#include "screens/visibility.h"

namespace paw {

namespace {
constexpr char kBestScore[] = "BestScore";
constexpr char kCameraView[] = "CameraView";
constexpr char kLevel[] = "Level";
/// Scaled seconds from the result screen to settling the stage, and real seconds from
/// settling to the result buttons.
constexpr float kResultStepSeconds = 1.5f;
/// How long the free gold stays taken, real seconds.
constexpr double kFreeCoinSeconds = 150;

// Written every frame: the number is formatted in place and the text touched only when it
// shows another.
void SetText(Text* widget, int value) {
  if (!widget) return;
  std::array<char, 16> digits;
  const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
  const std::string_view shown(digits.data(), static_cast<size_t>(end - digits.data()));
  if (widget->text != shown) widget->text.assign(shown);
}
}  // namespace

std::array<GameObject*, 9> UIManager::Screens() const {
  return {mainUI.get(),   inGameUI.get(),  pauseUI.get(), saveMeUI.get(), resultUI.get(),
          garageUI.get(), winACarUI.get(), coinUI.get(),  prizeUI.get()};
}

void UIManager::Start() {
  CheckWiring("UIManager", {{"commonManager", bool(commonManager)},
                            {"mainUI", bool(mainUI)},
                            {"inGameUI", bool(inGameUI)},
                            {"pauseUI", bool(pauseUI)},
                            {"saveMeUI", bool(saveMeUI)},
                            {"resultUI", bool(resultUI)},
                            {"garageUI", bool(garageUI)},
                            {"winACarUI", bool(winACarUI)},
                            {"coinUI", bool(coinUI)},
                            {"prizeUI", bool(prizeUI)},
                            {"resultButtonUI", bool(resultButtonUI)}});
  // A new stage starts running: the last one's pauses (the player's, an ad's that will never
  // close in this scene) go with it. The window's focus is the runtime's to hold.
  Time::HoldPause(PauseHolder::Player, false);
  Time::HoldPause(PauseHolder::Ad, false);
  SetShown(rank.get(), false);
  SetShown(resultButtonUI.get(), false);
  CommonManager* game = commonManager.get();
  if (game) game->score = 0;
  shop = FindObjectOfType<Shop>();
  SelectUI(mainUI.get());
  SetShown(newBestScore.get(), false);
  if (!Store::HasKey(kCameraView)) Store::SetInt(kCameraView, 0);
  if (game) SetText(currentLevel.get(), game->level);
  SelectGameView();
  // The developer's test-stage control, value label included: a number alone on the title
  // screen would puzzle a player.
  SetShown(testStageText.get(), false);
  SetShown(testStageSlider.get(), false);
  SetShown(testStageButton.get(), false);
}

void UIManager::Update() {
  // Space, or Esc as on any desktop game.
  if (Input::GetKeyDown(KeyCode::Space) || Input::GetKeyDown(KeyCode::Escape)) {
    if (paused)
      ResumeGame();
    else
      PauseGame();
  }
  OpenResultWhenDecided();
  SettleStage();
  RevealResultButtons();
  RefreshWidgets();
  currentStateTime += Time::deltaTime();
  if (adOn) resultTime_ += Time::deltaTime();
  TapToPlay();
}

void UIManager::OnApplicationFocus(bool hasFocus) {
  // Only a fight under way: the menus have nothing to hold.
  if (!hasFocus && !paused && IsShown(inGameUI.get())) PauseGame();
}

void UIManager::OpenResultWhenDecided() {
  const CommonManager* game = commonManager.get();
  if (!game || !(game->isStageFailed || game->isStageClear)) return;
  // Once per stage: the flags stay raised, and a control may have moved on to another screen.
  if (IsShown(resultUI.get()) || adOn) return;
  // Under the pause screen the result waits there for the resume.
  if (paused)
    screenBeforePause_ = resultUI;
  else
    SelectUI(resultUI.get());
  adOn = true;
  resultTime_ = 0;
}

void UIManager::SettleStage() {
  if (!adOn || resultOn || resultTime_ <= kResultStepSeconds) return;
  SettleNow();
}

void UIManager::SettleNow() {
  CommonManager* game = commonManager.get();
  if (!game) return;
  resultOn = true;
  SetShown(newBestScore.get(), game->GameEnd());
  // Read as they stand now: a player beaten after the opponent fell has failed the stage.
  if (game->isStageClear) {
    SetShown(nextStageButton.get(), true);
    SetShown(tryAgainButton.get(), false);
  }
  if (game->isStageFailed) {
    SetShown(nextStageButton.get(), false);
    SetShown(tryAgainButton.get(), true);
  }
  game->ShowInterstitial();
  adStartTime = static_cast<float>(Time::realtimeSinceStartup());
}

void UIManager::RevealResultButtons() {
  if (isGameEnd || !resultOn ||
      Time::realtimeSinceStartup() <= double{adStartTime} + kResultStepSeconds)
    return;
  PayStageGold();
}

void UIManager::PayStageGold() {
  SetShown(resultButtonUI.get(), true);
  isGameEnd = true;
  if (shop) shop->ApplyStageGold();
}

void UIManager::RefreshWidgets() {
  if (const CommonManager* game = commonManager.get()) {
    if (levelSlider) levelSlider->SetValue(game->stageProgressRatio);
    SetText(score1.get(), game->score);
  }
  SetText(bestScore1.get(), Store::GetInt(kBestScore));
  if (shop) SetText(coinText.get(), shop->GetGold());
  // The free gold stays taken for 150 s of real time, across reloads.
  const bool freeGoldOffered = !RewardTime::FreeGoldTaken();
  // Every frame: the buttons' handles are visited where they are, not copied.
  for (const Ref<GameObject>* handle : {&freeCoinButton, &freeCoinButton2})
    if (GameObject* button = handle->get(); button && button->activeSelf() != freeGoldOffered)
      button->SetActive(freeGoldOffered);
}

void UIManager::TapToPlay() {
  // A press on a control is that control's, not a tap on the scene.
  if (!IsShown(mainUI.get()) || !Input::GetMouseButtonDown(0) ||
      EventSystem::currentSelectedGameObject())
    return;
  if (CommonManager* game = commonManager.get()) game->BeginGame();
  SelectUI(inGameUI.get());
}

void UIManager::SelectUI(GameObject* selectUI) {
  currentStateTime = 0;
  exSelectedUI = selectedUI;
  selectedUI = selectUI;
  for (GameObject* screen : Screens())
    SetShown(screen, false);
  SetShown(selectUI, true);
  if (selectUI && selectUI == saveMeUI.get()) {
    if (auto* countdown = selectUI->GetComponentInChildren<SaveMeUI>(true)) countdown->Init();
  }
}

void UIManager::SelectGameView() {
  currentView = Store::GetInt(kCameraView);
  for (const Ref<GameObject>& view : gameViews)
    SetShown(view.get(), false);
  const int count = static_cast<int>(gameViews.size());
  // A negative index from a damaged store is as unusable as one past the end.
  if (currentView >= count || currentView < 0) {
    currentView = 0;
    Store::SetInt(kCameraView, 0);
  }
  if (count > 0) SetShown(gameViews[currentView].get(), true);
}

void UIManager::NextGameView() {
  currentView += 1;
  if (currentView >= static_cast<int>(gameViews.size())) currentView = 0;
  Store::SetInt(kCameraView, currentView);
  SelectGameView();
}

void UIManager::PauseGame() {
  // Pausing twice keeps the screen the first pause left.
  if (!paused || !IsShown(pauseUI.get())) {
    screenBeforePause_ = selectedUI;
    backBeforePause_ = exSelectedUI;
  }
  SelectUI(pauseUI.get());
  Time::HoldPause(PauseHolder::Player, true);
  paused = true;
}

void UIManager::ResumeGame() {
  // Back to the screen the pause left: the result of a decided stage, a menu, the fight.
  GameObject* back = screenBeforePause_ ? screenBeforePause_.get() : inGameUI.get();
  if (back == pauseUI.get()) back = inGameUI.get();
  SelectUI(back);
  exSelectedUI = backBeforePause_;
  screenBeforePause_ = nullptr;
  backBeforePause_ = nullptr;
  Time::HoldPause(PauseHolder::Player, false);
  paused = false;
}

void UIManager::QuitGame() {
  LeaveStage();
  Application::Quit();
}

void UIManager::LeaveStage() {
  // A decided stage is settled and paid before it goes, whatever led away from it.
  if (adOn && !resultOn) SettleNow();
  if (resultOn && !isGameEnd) PayStageGold();
  Time::HoldPause(PauseHolder::Player, false);
  Time::HoldPause(PauseHolder::Ad, false);
}

void UIManager::RestartGame() {
  LeaveStage();
  if (CommonManager* game = commonManager.get()) game->Restart();
}

void UIManager::BackToEXScene() {
  if (exSelectedUI) SelectUI(exSelectedUI.get());
}

void UIManager::StopOfferSound() {
  if (auto* source = gameObject().GetComponent<AudioSource>()) source->Stop();
}

void UIManager::OnSaveMeFree() {
  StopOfferSound();
  SelectUI(inGameUI.get());
  SetShown(saveMeFreeButton.get(), false);
  saveMeFreeDone = true;
}

void UIManager::OnSaveMeCoin(int newNeedCoin) {
  StopOfferSound();
  SelectUI(inGameUI.get());
  SetText(saveMeCoinText.get(), newNeedCoin);
  if (newNeedCoin == -1) SetShown(saveMeCoinButton.get(), false);
}

void UIManager::ShowGoldWon(int gold) {
  SetText(gainGold.get(), gold);
}

void UIManager::OnFreeCoin() {
  StopOfferSound();
  SetShown(freeCoinButton.get(), false);
  SetShown(freeCoinButton2.get(), false);
  RewardTime::Instance().rewardTime =
      static_cast<float>(Time::realtimeSinceStartup() + kFreeCoinSeconds);
}

void UIManager::OnNeedCoin() {
  SelectUI(coinUI.get());
}

void UIManager::OnChangeTestStage() {
  if (testStageText && testStageSlider) testStageText->text = FixedText(testStageSlider->value());
}

void UIManager::StartTestStage() {
  if (!testStageSlider) return;
  LeaveStage();
  Store::SetInt(kLevel, static_cast<int>(testStageSlider->value()));
  if (CommonManager* game = commonManager.get()) game->Restart();
}

}  // namespace paw
