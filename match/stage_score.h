// StageScore: the stage's score, kept up to date every frame from the two fighters' energies.
// A player scores for every point of energy knocked off the rival, and a won stage adds a bonus
// for the level and for every point of energy the cat still has: going further, and winning
// with less damage taken, both beat a best score.
#pragma once

#include "platform/engine.h"

namespace paw {

class CatGame;
class CommonManager;

class StageScore : public Behaviour<StageScore> {
 public:
  Ref<CommonManager> commonManager;
  Ref<CatGame> catGame;
  /// Points for each point of energy the rival loses (at most its whole energy).
  int pointsPerDamage = 10;
  /// A won stage: points for each level number...
  int pointsPerLevel = 10;
  /// ...and for each point of energy the player's cat has left.
  int pointsPerEnergyLeft = 10;

  /// The score of the energies as they stand, written to the game manager until the stage is
  /// settled; whether the player's cat is still unhurt, likewise.
  void Update() override;

  /// The rule on its own: `damage` taken off the rival, `energyLeft` of the player's cat,
  /// `cleared` the stage won at `level`.
  int ScoreOf(float damage, float energyLeft, bool cleared, int level) const;
};

}  // namespace paw
