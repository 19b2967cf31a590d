// CatGame: the stage of the level, set up once when the scene wakes, and the stage's
// outcome, derived again every frame from the two energies.
#include "match/cat_game.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fighters/animal.h"
#include "fighters/ball_manager.h"
#include "fighters/cat.h"
#include "match/common_manager.h"
#include "match/scene_wiring.h"
#include "platform/saturating.h"

namespace paw {

namespace {

/// Seconds between two throws at least, however strong the level.
constexpr float kQuickestThrow = 0.8f;

// The level group picks one of `count` entries, wrapping around; a remainder of a group
// below zero (only a level below 1 gives one) still lands inside the list.
std::size_t Pick(int group, std::size_t count) {
  const int n = static_cast<int>(count);
  return static_cast<std::size_t>((group % n + n) % n);
}

// Three levels to a group, in 64 bits: the lowest stored level has no int one below it.
int LevelGroup(int level) {
  return static_cast<int>((std::int64_t{level} - 1) / 3);
}

template <class T>
void SetActive(const Ref<T>& target, bool active) {
  if (target) target->gameObject().SetActive(active);
}

void SetActive(const Ref<GameObject>& target, bool active) {
  if (target) target->SetActive(active);
}

// A bar whose maximum is the fighter's starting energy, shown full. The maximum goes in
// first: a value is kept within the range of the moment it is set, so setting it before a
// maximum that is still the widget's 1 would leave the bar showing 1.
void ShowFull(const Ref<Slider>& bar, float energy) {
  if (!bar) return;
  bar->maxValue = energy;
  bar->SetValue(energy);
}

void Show(const Ref<Slider>& bar, float value) {
  if (bar) bar->SetValue(value);
}

// Written so that an energy that is not a number counts as still standing.
bool IsBeaten(float energy) {
  return energy <= 0;
}

}  // namespace

float CatGame::Scaled(float base, float max) const {
  float ratio = static_cast<float>(level_) / static_cast<float>(maxStage);
  // Also catches the NaN of a level 0 with a maxStage of 0.
  if (!(ratio > 0)) ratio = 0;
  if (ratio > 1) ratio = 1;
  return base + (max - base) * ratio;
}

std::size_t CatGame::BackgroundIndex(int level, std::size_t count) {
  return Pick(LevelGroup(level), count);
}

float CatGame::LevelStrength() const {
  if (opponentStrengthByLevel.empty()) return 1;
  const std::size_t last = opponentStrengthByLevel.size() - 1;
  const std::size_t index = level_ < 1 ? 0 : std::min(static_cast<std::size_t>(level_ - 1), last);
  const float factor = opponentStrengthByLevel[index];
  // A factor that is not a positive number would leave the stage unwinnable or won at once.
  return factor > 0 ? factor : 1;
}

void CatGame::Awake() {
  if (commonManager) {
    level_ = commonManager->level;
  } else {
    Log::Error("CatGame: no game manager to read the level from; setting up level 1");
    level_ = 1;
  }

  CheckWiring("CatGame", {{"playerEnergy", bool(playerEnergy)},
                          {"enemyEnergy", bool(enemyEnergy)},
                          {"catPlayer", bool(catPlayer)},
                          {"catEnemy", bool(catEnemy)},
                          {"ballManager", bool(ballManager)},
                          {"camera", bool(camera)},
                          {"mainCamera", bool(mainCamera)},
                          {"ballCamera", bool(ballCamera)}});
  SetActive(ballCamera, false);
  SetActive(mainCamera, true);
  for (const Ref<Animal>& animal : animals)
    SetActive(animal, false);
  for (const Ref<GameObject>& background : backgrounds)
    SetActive(background, false);

  const int group = LevelGroup(level_);
  if (!backgrounds.empty()) {
    const Ref<GameObject>& shown = backgrounds[BackgroundIndex(level_, backgrounds.size())];
    if (!shown)
      Log::Error("CatGame: the background of level " + std::to_string(level_) + " was not built");
    SetActive(shown, true);
  }
  SetActive(ballManager, false);
  // The player's energy is the scene's, whatever the level.
  if (catPlayer) {
    playerStartEnergy_ = catPlayer->energy;
    ShowFull(playerEnergy, catPlayer->energy);
  }

  const int kinds = static_cast<int>(EnemyType::ENEMYTYPE_COUNT);
  enemyType = static_cast<EnemyType>((level_ % kinds + kinds) % kinds);
  switch (enemyType) {
    case EnemyType::ENEMY_ANIMAL:
      SetUpAnimal(group);
      break;
    case EnemyType::ENEMY_CAT:
      SetUpCat(group);
      break;
    case EnemyType::ENEMY_BALL:
      SetUpBall();
      break;
    case EnemyType::ENEMYTYPE_COUNT:
      break;
  }
  opponentStartEnergy_ = OpponentEnergy();
  // The stage waits on the main screen: nobody strikes, throws or is hurt until the tap that
  // opens the fight.
  HoldFight(!(commonManager && commonManager->fightBegun));
}

float CatGame::OpponentEnergy() const {
  switch (enemyType) {
    case EnemyType::ENEMY_ANIMAL:
      if (const Animal* animal = currentAnimal.get()) return animal->energy;
      break;
    case EnemyType::ENEMY_BALL:
      if (const BallManager* balls = ballManager.get()) return balls->energy;
      break;
    case EnemyType::ENEMY_CAT:
      if (const Cat* cat = catEnemy.get()) return cat->energy;
      break;
    case EnemyType::ENEMYTYPE_COUNT:
      break;
  }
  return opponentStartEnergy_;
}

float CatGame::PlayerEnergy() const {
  return catPlayer ? catPlayer->energy : playerStartEnergy_;
}

void CatGame::SetUpAnimal(int group) {
  currentAnimal = animals.empty() ? Ref<Animal>() : animals[Pick(group, animals.size())];
  if (Animal* animal = currentAnimal.get()) {
    animal->gameObject().SetActive(true);
    animal->energy = Scaled(animalEnergyBase, animalEnergyMax) * LevelStrength();
    animal->attackPower = Scaled(animalAttackBase, animalAttackMax) * LevelStrength();
    ShowFull(enemyEnergy, animal->energy);
    // The cat stands at the animal's height; the camera is raised by it.
    if (catPlayer) {
      Transform& cat = catPlayer->transform();
      const Vec3 p = cat.position();
      cat.SetPosition({p.x, animal->playerHeight, p.z});
    }
    if (camera) {
      Transform& view = camera->transform();
      const Vec3 p = view.position();
      view.SetPosition({p.x, p.y + animal->playerHeight, p.z});
    }
  }
  SetActive(catEnemy, false);
}

void CatGame::SetUpCat(int group) {
  currentAnimal = {};
  if (!catEnemy) return;
  if (!catEnemy->bodyMaterials.empty())
    catEnemy->SelectColor(static_cast<int>(Pick(group, catEnemy->bodyMaterials.size())));
  catEnemy->gameObject().SetActive(true);
  // The opponent cat's hits cost one point each: it has no attack power to scale.
  catEnemy->energy = Scaled(enemyCatEnergyBase, enemyCatEnergyMax) * LevelStrength();
  ShowFull(enemyEnergy, catEnemy->energy);
}

void CatGame::SetUpBall() {
  currentAnimal = {};
  SetActive(ballManager, true);
  SetActive(catEnemy, false);
  SetActive(ballCamera, true);
  SetActive(mainCamera, false);
  if (ballManager) {
    // More balls, each harder, thrown faster in proportion so the fight lasts about as long;
    // never more often than a strike can be answered.
    const float strength = LevelStrength();
    ballManager->energy = Scaled(ballEnergyBase, ballEnergyMax) * strength;
    ballManager->attackPower = Scaled(ballAttackBase, ballAttackMax) * strength;
    ballManager->minSpawnTime = std::max(ballManager->minSpawnTime / strength, kQuickestThrow);
    ballManager->maxSpawnTime = std::max(ballManager->maxSpawnTime / strength, kQuickestThrow);
    ShowFull(enemyEnergy, ballManager->energy);
  }
}

void CatGame::Update() {
  if (!fightBegun_ && commonManager && commonManager->fightBegun) HoldFight(false);
  // A missing fighter is never beaten, so a broken scene shows no outcome rather than a
  // false one.
  const bool playerBeaten = catPlayer && IsBeaten(catPlayer->energy);
  if (catPlayer) Show(playerEnergy, catPlayer->energy);
  // Once decided, the outcome stands for the rest of the stage: a beaten rival's falling
  // parts or a ball still in flight cannot turn a win into a loss.
  const bool decided = decided_ && commonManager;
  if (commonManager && !decided) {
    commonManager->isStageFailed = false;
    commonManager->isStageClear = false;
  }
  const bool failed = decided ? commonManager->isStageFailed : playerBeaten;

  bool hasOpponent = false;
  float opponent = 0;
  switch (enemyType) {
    case EnemyType::ENEMY_ANIMAL:
      if (Animal* animal = currentAnimal.get()) {
        hasOpponent = true;
        opponent = animal->energy;
        // Set again every frame the cat has lost, which restarts the animal's win routine.
        if (failed) animal->SetState(AnimalState::Win);
      }
      break;
    case EnemyType::ENEMY_BALL:
      if (ballManager) {
        hasOpponent = true;
        opponent = ballManager->energy;
      }
      break;
    case EnemyType::ENEMY_CAT:
      if (catEnemy) {
        hasOpponent = true;
        opponent = catEnemy->energy;
      }
      break;
    case EnemyType::ENEMYTYPE_COUNT:
      break;
  }
  if (hasOpponent) Show(enemyEnergy, opponent);

  if (!commonManager || decided) return;
  // A loss wins over a clear in the same frame.
  if (playerBeaten)
    commonManager->isStageFailed = true;
  else if (hasOpponent && IsBeaten(opponent))
    commonManager->isStageClear = true;
  decided_ = commonManager->isStageFailed || commonManager->isStageClear;
  // The winner stands: the rival's falling parts and the balls still in flight no longer hurt
  // a cat that has won.
  if (commonManager->isStageClear && catPlayer) catPlayer->fightBegun = false;
}

void CatGame::HoldFight(bool held) {
  fightBegun_ = !held;
  if (catPlayer) catPlayer->fightBegun = !held;
  if (catEnemy) catEnemy->fightBegun = !held;
  for (const Ref<Animal>& animal : animals)
    if (animal) animal->fightBegun = !held;
  if (ballManager) ballManager->fightBegun = !held;
}

}  // namespace paw
