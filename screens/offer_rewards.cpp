// OfferRewards: the free gold, the two continues and the countdown that closes the offer.
#include "screens/offer_rewards.h"

#include <algorithm>

#include "economy/shop.h"
#include "fighters/animal.h"
#include "fighters/ball_manager.h"
#include "fighters/cat.h"
#include "match/cat_game.h"
#include "match/common_manager.h"
#include "screens/save_me_ui.h"
#include "screens/ui_manager.h"

namespace paw {

namespace {
constexpr float kLeastCarriedEnergy = 1;
}  // namespace

std::optional<float> OfferRewards::CarriedEnergy(int level) {
  if (!carried_ || carried_->level != level) return std::nullopt;
  return carried_->opponentEnergy;
}

void OfferRewards::Awake() {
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
  const SaveMeUI* timer = countdown.get();
  if (!timer || !timer->gameObject().activeInHierarchy() || !timer->IsTimeOver()) return;
  DeclineContinue();
}

void OfferRewards::TakeFreeGold() {
  if (UIManager* ui = uiManager.get()) ui->OnFreeCoin();
  if (CommonManager* manager = commonManager.get()) manager->SuccessFreeGem();
}

void OfferRewards::TakeFreeContinue() {
  UIManager* ui = uiManager.get();
  if (!ui || ui->freeContinueUsed()) return;
  ui->OnSaveMeFree();
  if (const CommonManager* manager = commonManager.get()) freeContinueLevel_ = manager->level;
  CarryOn();
}

void OfferRewards::BuyContinue() {
  CommonManager* manager = commonManager.get();
  UIManager* ui = uiManager.get();
  Shop* wallet = shop.get();
  if (!manager || !ui || !wallet || !manager->IsContinueEnable()) return;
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
