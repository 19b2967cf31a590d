// FightHint: chosen once per stage; the stage's rival does not change within it.
#include "screens/fight_hint.h"

#include "match/cat_game.h"

namespace paw {

void FightHint::Start() {
  const CatGame* stage = catGame.get();
  Text* label = text.get();
  if (!stage || !label) return;
  switch (stage->enemyType) {
    case CatGame::EnemyType::ENEMY_CAT:
      label->text = kAgainstCat;
      break;
    case CatGame::EnemyType::ENEMY_ANIMAL:
      label->text = kAgainstAnimal;
      break;
    case CatGame::EnemyType::ENEMY_BALL:
      label->text = kAgainstBalls;
      break;
    case CatGame::EnemyType::ENEMYTYPE_COUNT:
      break;
  }
}

}  // namespace paw
