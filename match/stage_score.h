// StageScore: the stage's score, kept up to date every frame from the two fighters' energies.
// Knocking the rival's energy down scores up to pointsForKnockout, in proportion to the share
// of its energy taken, whatever the rival; a won stage adds a bonus for the level and for
// every point of energy the cat still has. A win always scores more than a loss of the same
// level, and going further or winning with less damage taken beats a best score.
#pragma once

#include "platform/engine.h"

namespace paw {

class CatGame;
class CommonManager;

class StageScore : public Behaviour<StageScore> {
 public:
  Ref<CommonManager> commonManager;
  Ref<CatGame> catGame;
  /// Points for taking all of the rival's energy; a share of it scores that share.
  int pointsForKnockout = 500;
  /// A won stage: points for each level number...
  int pointsPerLevel = 20;
  /// ...and for each point of energy the player's cat has left.
  int pointsPerEnergyLeft = 10;

  /// The score of the energies as they stand, written to the game manager until the stage is
  /// decided; whether the player's cat is still unhurt, likewise.
  void Update() override;

  /// The rule on its own: `taken` the share (0 to 1) of the rival's energy taken,
  /// `energyLeft` of the player's cat, `cleared` the stage won at `level`.
  int ScoreOf(float taken, float energyLeft, bool cleared, int level) const;

 private:
  bool final_ = false;
};

}  // namespace paw
