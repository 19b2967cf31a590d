// CatGame: the stage component. When it wakes it turns the one scene, which holds every
// opponent and every background, into the stage of the current level: one background, one
// opponent scaled with the level, an opponent cat coloured by its level group, the player
// and camera lifted for an animal. It holds the fighters until the game manager says the
// fight has begun. Every frame it copies both energies into the bars and derives the game
// manager's outcome flags, until the first frame that decides the stage: from then on the
// outcome stands.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine.h"
#include "platform/ui.h"

namespace paw {

class Animal;
class BallManager;
class Cat;
class CommonManager;

class CatGame : public Behaviour<CatGame> {
 public:
  enum class EnemyType : std::int32_t {
    ENEMY_ANIMAL = 0,
    ENEMY_CAT = 1,
    ENEMY_BALL = 2,
    /// The number of kinds; never a stage's type.
    ENEMYTYPE_COUNT = 3
  };

  /// Source of the level; receives the outcome flags.
  Ref<CommonManager> commonManager;
  Ref<Slider> playerEnergy;
  Ref<Slider> enemyEnergy;
  Ref<Cat> catPlayer;
  /// Required in every stage, also where it stays inactive.
  Ref<Cat> catEnemy;
  Ref<BallManager> ballManager;
  std::vector<Ref<Animal>> animals;
  std::vector<Ref<GameObject>> backgrounds;

 private:
  Ref<Animal> currentAnimal;

 public:
  /// Lifted by the animal's playerHeight in animal stages.
  Ref<GameObject> camera;
  /// Opponent values scale from the base (level 0) to the max (from maxStage on).
  float enemyCatEnergyBase = 5;
  float enemyCatEnergyMax = 10;
  float animalEnergyBase = 10;
  float animalEnergyMax = 1;
  float animalAttackBase = 2;
  float animalAttackMax = 2;
  float ballEnergyBase = 5;
  float ballEnergyMax = 10;
  float ballAttackBase = 1;
  float ballAttackMax = 5;
  /// This stage's kind of opponent, set at wake-up.
  EnemyType enemyType = EnemyType::ENEMY_ANIMAL;
  int maxStage = 50;
  /// The designer's hand on each level: the rival's strength is multiplied by entry
  /// level - 1 (levels past the end take the last entry; none: 1): an opponent cat's energy,
  /// an animal's energy and attack power, the number of balls, their harm and their pace.
  /// Each level is the same fight every time it is played, so each one is tuned on its own.
  std::vector<float> opponentStrengthByLevel;
  /// Shown in animal and cat stages.
  Ref<GameObject> mainCamera;
  /// Shown in ball stages.
  Ref<GameObject> ballCamera;

  /// The set-up of the stage of the game manager's level.
  void Awake() override;
  /// Bars and outcome flags from the present energies.
  void Update() override;

  /// The animal of this stage; empty in cat and ball stages.
  Animal* CurrentAnimal() const { return currentAnimal.get(); }
  /// base + (max - base) x min(level / maxStage, 1), the ratio kept within [0, 1].
  float Scaled(float base, float max) const;
  /// This level's entry of opponentStrengthByLevel; 1 without one.
  float LevelStrength() const;

  /// The rival's energy now, and as the stage set it up; the start value when there is none.
  float OpponentEnergy() const;
  float OpponentStartEnergy() const { return opponentStartEnergy_; }
  /// The player's cat's energy now, and at the start of the stage.
  float PlayerEnergy() const;
  float PlayerStartEnergy() const { return playerStartEnergy_; }

 private:
  void SetUpAnimal(int group);
  void SetUpCat(int group);
  void SetUpBall();
  /// Holds every fighter of the stage (no strikes, throws or hurts), or lets them fight.
  void HoldFight(bool held);
  int level_ = 1;
  float opponentStartEnergy_ = 0;
  float playerStartEnergy_ = 0;
  bool fightBegun_ = false;
  bool decided_ = false;
};

}  // namespace paw
