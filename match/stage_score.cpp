// StageScore: the rule is applied to whole points; every figure is kept within range so a
// damaged setting or energy cannot overflow the score.
#include "match/stage_score.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "match/cat_game.h"
#include "match/common_manager.h"
#include "platform/saturating.h"

namespace paw {

namespace {
/// `points` × `amount`, rounded to the nearest whole point; an amount that is not a positive
/// number scores nothing.
std::int64_t Points(int points, float amount) {
  if (!(amount > 0)) return 0;
  const double product = static_cast<double>(points) * static_cast<double>(amount);
  return static_cast<std::int64_t>(std::llround(std::clamp(product, -2e9, 2e9)));
}
}  // namespace

int StageScore::ScoreOf(float taken, float energyLeft, bool cleared, int level) const {
  std::int64_t score = Points(pointsForKnockout, std::min(taken, 1.0f));
  if (cleared) {
    score += static_cast<std::int64_t>(pointsPerLevel) * std::max(level, 0);
    score += Points(pointsPerEnergyLeft, energyLeft);
  }
  return SaturateToInt(std::max<std::int64_t>(score, 0));
}

void StageScore::Update() {
  CommonManager* game = commonManager.get();
  const CatGame* stage = catGame.get();
  // The score of the frame that decided the stage stands, as the outcome does: a beaten
  // rival's parts still falling change nothing.
  if (!game || !stage || final_) return;
  const float start = stage->OpponentStartEnergy();
  // A rival that starts with no energy to take has been knocked out entirely.
  const float taken = start > 0 ? (start - stage->OpponentEnergy()) / start : 1.0f;
  game->score = ScoreOf(taken, stage->PlayerEnergy(), game->isStageClear, game->level);
  game->unhurt = !(stage->PlayerEnergy() < stage->PlayerStartEnergy());
  final_ = game->isStageClear || game->isStageFailed;
}

}  // namespace paw
