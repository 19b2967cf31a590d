// OfferRewards: the free gold, the two continues and the countdown that closes the offer. A free
// offer's grant is tied to the broker's one-frame outcome through its answer: the broker calls
// it in the frame that outcome is gathered, from the flags of the network that served the
// request, and once only.
#include "screens/offer_rewards.h"

#include <algorithm>
#include <string>

#include "economy/reward_time.h"
#include "economy/shop.h"
#include "fighters/animal.h"
#include "fighters/ball_manager.h"
#include "fighters/cat.h"
#include "match/cat_game.h"
#include "match/common_manager.h"
#include "match/scene_wiring.h"
#include "screens/save_me_ui.h"
#include "screens/ui_manager.h"

namespace paw {

namespace {
// Pays out the free rewards and continues, and carries the opponent's energy across a stage
// reload. A free offer goes from its Take method to the broker, whose answer comes back through an
// On...Answer method and has to pass Granted before anything is paid. Both kinds of continue end
// in CarryOn, which stores the energy and restarts; the next Awake applies it. The stored energy
// and the level of the last free continue are static because the component itself does not last
// through the reload.
constexpr float kLeastCarriedEnergy = 1;
}  // namespace

// Reads without clearing, so it can be asked repeatedly until Awake consumes the value; another
// level gets nothing.
std::optional<float> OfferRewards::CarriedEnergy(int level) {
  if (!carried_ || carried_->level != level) return std::nullopt;
  return carried_->opponentEnergy;
}

void OfferRewards::Awake() {
  // No ad broker is a scene of its own (the offers are free); the rest is broken wiring.
  CheckWiring("OfferRewards", {{"commonManager", bool(commonManager)},
                               {"uiManager", bool(uiManager)},
                               {"shop", bool(shop)},
                               {"catGame", bool(catGame)},
                               {"countdown", bool(countdown)},
                               {"resultUI", bool(resultUI)},
                               {"noticeUI", bool(noticeUI)},
                               {"notice", bool(notice)}});
  const CommonManager* manager = commonManager.get();
  if (!manager) return;
  // A continue carries over to the very next load only, and only to the stage it was for.
  const std::optional<float> carried = CarriedEnergy(manager->level);
  carried_.reset();
  if (carried && *carried < OpponentEnergy()) SetOpponentEnergy(*carried);
  if (freeContinueLevel_ == manager->level)
    if (UIManager* ui = uiManager.get(); ui && ui->saveMeFreeButton)
      ui->saveMeFreeButton->SetActive(false);
}

void OfferRewards::Update() {
  OfferFreeRewards();
  if (noticeUI && noticeUI->activeSelf() && Time::realtimeSinceStartup() >= noticeUntil_)
    noticeUI->SetActive(false);
  const SaveMeUI* timer = countdown.get();
  // The hierarchy check keeps a countdown that ran out on a closed screen from declining again.
  if (!timer || !timer->gameObject().activeInHierarchy() || !timer->IsTimeOver()) return;
  // The countdown runs on under an ad that does not pause the game; the offer waits for it.
  if (const ADManagerForThisGame* broker = adManager.get(); broker && broker->rewardPending())
    return;
  DeclineContinue();
}

bool OfferRewards::FreeRewardsOffered() const {
  const ADManagerForThisGame* broker = adManager.get();
  if (!broker || !broker->isADEnable) return true;
  // A pending request blocks both free offers, so the two cannot wait for an ad at the same time.
  return !broker->rewardPending() && broker->CanGetRewardAD();
}

void OfferRewards::OfferFreeRewards() {
  const UIManager* ui = uiManager.get();
  if (!ui) return;
  const bool offered = FreeRewardsOffered();
  // Every frame: the controls' handles are visited where they are, not copied.
  for (const Ref<GameObject>* control :
       {&ui->freeCoinButton, &ui->freeCoinButton2, &ui->saveMeFreeButton})
    if (GameObject* object = control->get())
      if (Button* button = object->GetComponent<Button>()) button->interactable = offered;
}

void OfferRewards::TakeFreeGold() {
  // Taken less than 150 s ago, in this stage or an earlier one: its buttons are hidden.
  if (RewardTime::FreeGoldTaken()) return;
  ADManagerForThisGame* broker = adManager.get();
  if (!broker) {
    GrantFreeGold();
    return;
  }
  if (!FreeRewardsOffered()) return;
  broker->RequestReward(static_cast<int>(ADManagerForThisGame::RewardType::TOOL_TONGUE),
                        BindTo(*this, &OfferRewards::OnFreeGoldAnswer));
}

void OfferRewards::TakeFreeContinue() {
  const UIManager* ui = uiManager.get();
  if (!ui || ui->freeContinueUsed()) return;
  ADManagerForThisGame* broker = adManager.get();
  if (!broker) {
    GrantFreeContinue();
    return;
  }
  if (!FreeRewardsOffered()) return;
  // Both offers request the same reward type; the bound method alone tells a continue from gold.
  broker->RequestReward(static_cast<int>(ADManagerForThisGame::RewardType::TOOL_TONGUE),
                        BindTo(*this, &OfferRewards::OnFreeContinueAnswer));
}

void OfferRewards::OnFreeGoldAnswer(ADManagerForThisGame::RewardAnswer answer) {
  if (Granted(answer)) GrantFreeGold();
}

void OfferRewards::OnFreeContinueAnswer(ADManagerForThisGame::RewardAnswer answer) {
  if (Granted(answer)) GrantFreeContinue();
}

// More than a test: each refusal listed here also puts up its notice, so call it once per answer.
bool OfferRewards::Granted(ADManagerForThisGame::RewardAnswer answer) {
  using Answer = ADManagerForThisGame::RewardAnswer;
  switch (answer) {
    case Answer::Granted:
      return true;
    case Answer::NotWatched:
      ShowNotice(kNotWatchedNotice);
      return false;
    case Answer::NoAd:
      ShowNotice(kNoAdNotice);
      return false;
    case Answer::NoAnswer:
      ShowNotice(kNoAnswerNotice);
      return false;
  }
  // Reached by a value outside the cases above, which grants nothing.
  return false;
}

void OfferRewards::ShowNotice(std::string_view text) {
  if (Text* label = notice.get()) label->text = std::string(text);
  if (GameObject* shown = noticeUI.get()) shown->SetActive(true);
  // A newer notice replaces the words and starts the time again. Real time keeps it running while
  // the game is paused.
  noticeUntil_ = Time::realtimeSinceStartup() + double{noticeSeconds};
}

void OfferRewards::GrantFreeGold() {
  // An answer that comes after the gold was taken another way grants nothing more.
  if (RewardTime::FreeGoldTaken()) return;
  if (UIManager* ui = uiManager.get()) ui->OnFreeCoin();
  if (CommonManager* manager = commonManager.get()) manager->SuccessFreeGem();
}

void OfferRewards::GrantFreeContinue() {
  UIManager* ui = uiManager.get();
  // Taken meanwhile: one free continue a level.
  if (!ui || ui->freeContinueUsed()) return;
  ui->OnSaveMeFree();
  // Recorded before CarryOn restarts the stage, because the next Awake reads it to hide the
  // button.
  if (const CommonManager* manager = commonManager.get()) freeContinueLevel_ = manager->level;
  CarryOn();
}

void OfferRewards::BuyContinue() {
  CommonManager* manager = commonManager.get();
  UIManager* ui = uiManager.get();
  Shop* wallet = shop.get();
  if (!manager || !ui || !wallet || !manager->IsContinueEnable()) return;
  // The last check, because it takes the gems: a continue refused earlier costs nothing.
  if (!wallet->UseGem(manager->saveMeGem)) {
    ui->OnNeedCoin();
    return;
  }
  manager->SuccessSaveMe();
  ui->OnSaveMeCoin(manager->saveMeGem);
  CarryOn();
}

void OfferRewards::DeclineContinue() {
  UIManager* ui = uiManager.get();
  if (!ui) return;
  ui->NoThanks();
  ui->SelectUI(resultUI.get());
}

// An opponent left at 35 is stored as 35, one at 0 as 1. The value is stored before the restart,
// so that it is there when the new stage wakes.
void OfferRewards::CarryOn() {
  CommonManager* manager = commonManager.get();
  if (!manager) return;
  // An opponent that went down with the cat still needs one more hit.
  carried_ = Carried{manager->level, std::max(OpponentEnergy(), kLeastCarriedEnergy)};
  if (UIManager* ui = uiManager.get())
    ui->RestartGame();
  else
    manager->Restart();
}

// A missing stage or opponent gives 0, the same as a beaten one; CarryOn and Awake both allow for
// that.
float OfferRewards::OpponentEnergy() const {
  const CatGame* stage = catGame.get();
  if (!stage) return 0;
  switch (stage->enemyType) {
    case CatGame::EnemyType::ENEMY_ANIMAL:
      return stage->CurrentAnimal() ? stage->CurrentAnimal()->energy : 0;
    case CatGame::EnemyType::ENEMY_CAT:
      return stage->catEnemy ? stage->catEnemy->energy : 0;
    case CatGame::EnemyType::ENEMY_BALL:
      return stage->ballManager ? stage->ballManager->energy : 0;
    case CatGame::EnemyType::ENEMYTYPE_COUNT:
      break;
  }
  return 0;
}

// Mirrors the cases of OpponentEnergy. A new enemy type needs a case in both, or its energy reads
// as 0 and is not restored.
void OfferRewards::SetOpponentEnergy(float energy) {
  CatGame* stage = catGame.get();
  if (!stage) return;
  switch (stage->enemyType) {
    case CatGame::EnemyType::ENEMY_ANIMAL:
      if (Animal* animal = stage->CurrentAnimal()) animal->energy = energy;
      break;
    case CatGame::EnemyType::ENEMY_CAT:
      if (Cat* cat = stage->catEnemy.get()) cat->energy = energy;
      break;
    case CatGame::EnemyType::ENEMY_BALL:
      if (BallManager* balls = stage->ballManager.get()) balls->energy = energy;
      break;
    case CatGame::EnemyType::ENEMYTYPE_COUNT:
      break;
  }
}

}  // namespace paw
