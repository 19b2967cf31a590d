// CommonManager: the game manager. It knows the level and the stage's score, ends a stage
// (gold, level advance, analytics, rating countdown, review prompt, best score and
// leaderboard), reloads the scene for the next stage and keeps the allowance for a bought
// continue.
#pragma once

#include <string>

#include "fighters/level_source.h"
#include "platform/engine.h"

namespace paw {

class ADManager;
class OrvoGoogleReview;
class Shop;
class StageScreens;

class CommonManager : public Behaviour<CommonManager, LevelSource> {
 public:
  /// The scene every stage is played in; Restart loads it again.
  static constexpr char kGameScene[] = "GameScene";
  /// The setting that names the leaderboard the best score goes to.
  static constexpr char kLeaderboardIdSetting[] = "gameServices.leaderboardId";

  /// The one game manager, set when it wakes.
  static inline Ref<CommonManager> commonManager;

 private:
  std::string LEADERBOARD_ID = "QELVRANKING";
  std::string bestScoreName = "BestScore";

 public:
  int score = 0;
  /// The stage being played, read from "Level" when the manager wakes.
  int level = 1;
  /// Test mode: the scene's level is written to "Level" at every wake-up.
  bool testLevel = false;

 private:
  Ref<Shop> shop;
  int saveMeCount = 0;

 public:
  /// Gem price of the next continue; -1 when none is offered.
  int saveMeGem = 1;

 private:
  /// The one screen manager, found at wake-up; it shows the gold a cleared stage won.
  Ref<StageScreens> uiManager;

 public:
  /// The ad broker, asked for an interstitial at every stage end.
  Ref<ADManager> adManager;
  Ref<OrvoGoogleReview> googleReview;
  bool isStageClear = false;
  bool isStageFailed = false;
  /// The prize group's progress, 0 to 1: how many of the five levels of the present prize
  /// group have been cleared. Set at wake-up; shown under the level.
  float stageProgressRatio = 0;
  /// Written by the stage's score keeper: the player's cat has lost no energy so far.
  bool unhurt = false;
  /// Gems: one for every `gemLevelStep`-th level cleared (5, 10, 15 ...), and
  /// `gemsForUnhurtClear` for a stage won without a scratch.
  int gemLevelStep = 5;
  int gemsForUnhurtClear = 1;
  /// Gems the settled stage paid, for the result screen.
  int gemsWon = 0;
  /// The tap on the main screen has begun the fight (BeginGame); the stage component holds
  /// the fighters until then.
  bool fightBegun = false;

  void Awake() override;
  void Start() override;
  /// `level`, for the fighters that read it.
  int CurrentLevel() const override { return level; }

  /// The share of the five levels of `level`'s prize group cleared before it (or, with
  /// `cleared`, with it).
  static float PrizeGroupProgress(int level, bool cleared);

  void Init();
  int GetTotalScore() const { return score; }
  int GetBestScore() const;
  /// Asks the ad broker for an interstitial (it decides by its frequency rule).
  void ShowInterstitial();
  /// Settles the stage; true when a new best score was stored.
  bool GameEnd();
  /// Writes level + 1 to "Level"; level itself stays until the next load.
  void ClearLevel();
  /// Loads "GameScene" again at the end of this frame.
  void Restart();
  bool IsContinueEnable() const { return saveMeGem != -1; }
  /// The tap that opens the fight: the fight begins.
  void BeginGame() { fightBegun = true; }
  void ShowScoreboard() {}
  void RateGame() {}
  void ShareGame() {}
  /// The gems a clear of `level` pays, `unhurtClear` when the cat lost no energy.
  int GemsForClear(int clearedLevel, bool unhurtClear) const;

  const std::string& leaderboardId() const { return LEADERBOARD_ID; }

 private:
  friend class CommonManagerAccess;  // tests reach the private continue and reward handlers
  friend class OfferRewards;         // completes the continue and free-gold offers

  /// Completes a bought continue: one per scene load.
  void SuccessSaveMe();
  void SuccessFreeGem();
};

}  // namespace paw
