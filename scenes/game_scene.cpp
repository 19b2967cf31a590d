// "GameScene": every stage is one load of this scene. It holds everything a stage can need
// (the managers, both cats, every animal, the ball thrower with its templates, every
// background, the cameras and views, and the nine screens); the stage component then keeps
// what the level asks for. Designer values are settings named after the components that
// hold them.
#include "scenes/game_scene.h"

#include <string>
#include <vector>

#include "economy/shop.h"
#include "fighters/animal.h"
#include "fighters/ball_manager.h"
#include "match/cat_game.h"
#include "match/common_manager.h"
#include "match/stage_score.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "scenes/animal_prefabs.h"
#include "scenes/background_prefabs.h"
#include "scenes/ball_prefabs.h"
#include "scenes/cat_rig.h"
#include "scenes/cat_skins.h"
#include "scenes/game_ads.h"
#include "scenes/game_cameras.h"
#include "scenes/game_reminders.h"
#include "scenes/game_scene_backgrounds.h"
#include "scenes/game_scene_feedback.h"
#include "scenes/game_scene_sounds.h"
#include "scenes/game_screens.h"
#include "scenes/level_strength_table.h"
#include "scenes/offline_gold_panel.h"
#include "screens/offer_rewards.h"
#include "screens/ui_manager.h"
#include "screens/wardrobe.h"
#include "services/ad_manager_for_this_game.h"
#include "services/adjust_att.h"
#include "services/orvo_google_analytics.h"
#include "services/orvo_google_review.h"

namespace paw {

namespace {
constexpr char kTestLevel[] = "CommonManager.testLevel";
constexpr char kLevel[] = "CommonManager.level";
constexpr char kSaveMeGem[] = "CommonManager.saveMeGem";
constexpr char kPrizeCount[] = "Shop.prizeCount";
constexpr char kPlayerEnergy[] = "PlayerCat.energy";
constexpr char kSaveMeCountTime[] = "SaveMeUI.countTime";
constexpr char kGemLevelStep[] = "CommonManager.gemLevelStep";
constexpr char kGemsForUnhurtClear[] = "CommonManager.gemsForUnhurtClear";

// The score rule's values, each a setting "StageScore.<field>".
struct ScoreField {
  const char* key;
  int StageScore::*field;
  const char* help;
};
constexpr ScoreField kScoreFields[] = {
    {"StageScore.pointsForKnockout", &StageScore::pointsForKnockout,
     "Score for taking all of the rival's energy (a share of it scores that share)"},
    {"StageScore.pointsPerLevel", &StageScore::pointsPerLevel,
     "Score a won stage adds for each level number"},
    {"StageScore.pointsPerEnergyLeft", &StageScore::pointsPerEnergyLeft,
     "Score a won stage adds for each point of energy the player's cat has left"},
};

/// The player's energy in a stage: a few of the opponent's attacks.
constexpr float kPlayerEnergyDefault = 26;
/// The opponent cat strikes with chance 1/n per physics step, n drawn from [min, max): the
/// component's 10 to 40 strikes faster than a player can answer.
constexpr int kEnemyCatAttackOddsMin = 25;
constexpr int kEnemyCatAttackOddsMax = 50;
/// Seconds the continue offer waits for an answer.
constexpr float kContinueSeconds = 5;

// The stage component's tuned values, each a setting "CatGame.<field>", measured with
// scripts/balance. Every contact of a body part counts as a hit, so one strike or one animal
// attack lands several: the energies are many times the component's defaults, an animal's
// hit costs about one point, and a fight lasts seconds, not one exchange.
struct TunedField {
  const char* key;
  float CatGame::*field;
  float sceneValue;
  const char* help;
};
/// The opponents grow stronger over the game's first hundred levels.
constexpr int kMaxStageValue = 100;
constexpr TunedField kTunedFields[] = {
    {"CatGame.enemyCatEnergyBase", &CatGame::enemyCatEnergyBase, 45,
     "Opponent cat's energy at level 0"},
    {"CatGame.enemyCatEnergyMax", &CatGame::enemyCatEnergyMax, 80,
     "Opponent cat's energy from CatGame.maxStage on"},
    {"CatGame.animalEnergyBase", &CatGame::animalEnergyBase, 34, "Animal's energy at level 0"},
    {"CatGame.animalEnergyMax", &CatGame::animalEnergyMax, 50,
     "Animal's energy from CatGame.maxStage on"},
    {"CatGame.animalAttackBase", &CatGame::animalAttackBase, 0.9f,
     "Energy one hit of an animal takes at level 0"},
    {"CatGame.animalAttackMax", &CatGame::animalAttackMax, 1.4f,
     "Energy one hit of an animal takes from CatGame.maxStage on"},
    {"CatGame.ballEnergyBase", &CatGame::ballEnergyBase, 5,
     "Balls to beat at level 0 (one energy each)"},
    {"CatGame.ballEnergyMax", &CatGame::ballEnergyMax, 10,
     "Balls to beat from CatGame.maxStage on"},
    {"CatGame.ballAttackBase", &CatGame::ballAttackBase, 4.5f,
     "Energy a ball that reaches the cat takes at level 0"},
    {"CatGame.ballAttackMax", &CatGame::ballAttackMax, 12,
     "Energy a ball that reaches the cat takes from CatGame.maxStage on"},
};
constexpr char kMaxStage[] = "CatGame.maxStage";
/// Tuning a level: one factor for every level in place of the table.
constexpr char kLevelStrength[] = "CatGame.levelStrength";

// The animals' attack odds, each a setting "<Animal>.<field>": an attack starts with chance
// 1/n in each idle physics step, n drawn once per stage from [min, max). The component's
// range of 0 to 100 can draw an animal that attacks every few steps, which no player can
// answer.
struct AnimalOdds {
  int min, max;
};
/// By AnimalKind: the larger animals land more hits per attack, so they attack less often.
constexpr AnimalOdds kAnimalAttackOdds[kAnimalKindCount] = {{60, 120}, {110, 200}, {100, 180}};

SettingKey AnimalKey(AnimalKind kind, const char* field) {
  return {AnimalName(kind), field};
}

void DeclareGameSceneSettings() {
  const CommonManager manager;
  Settings::Declare(kTestLevel, manager.testLevel,
                    "Test mode: every stage starts at CommonManager.level, which is saved first");
  Settings::Declare(kLevel, manager.level, "The level test mode plays");
  Settings::Declare(kSaveMeGem, manager.saveMeGem,
                    "Gem price of a continue after a lost fight (-1: none offered)");
  Settings::Declare(kGemLevelStep, manager.gemLevelStep,
                    "A gem for every n-th level cleared (0: none)");
  Settings::Declare(kGemsForUnhurtClear, manager.gemsForUnhurtClear,
                    "Gems for a stage won without losing any energy");
  const StageScore score;
  for (const ScoreField& field : kScoreFields)
    Settings::Declare(field.key, score.*field.field, field.help);
  Settings::Declare(kPrizeCount, Shop{}.prizeCount, "Number of prizes of an item name");
  Settings::Declare(CommonManager::kLeaderboardIdSetting, manager.leaderboardId(),
                    "Leaderboard the best score is reported to");
  // Declared before the cat rig's settings, so the game's value is the one kept.
  Settings::Declare(kPlayerEnergy, kPlayerEnergyDefault, "PlayerCat: energy at the start");
  Settings::Declare("EnemyCat.minAttackRand", kEnemyCatAttackOddsMin,
                    "EnemyCat: lowest attack odds (1 in n per physics step, included)");
  Settings::Declare("EnemyCat.maxAttackRand", kEnemyCatAttackOddsMax,
                    "EnemyCat: highest attack odds (excluded)");
  Settings::Declare(kSaveMeCountTime, kContinueSeconds,
                    "Seconds the continue offer waits before it closes");
  for (const TunedField& tuned : kTunedFields)
    Settings::Declare(tuned.key, tuned.sceneValue, tuned.help);
  Settings::Declare(kMaxStage, kMaxStageValue, "Level at which the opponents are strongest");
  Settings::Declare(
      kLevelStrength, 0.0f,
      "Rival's strength factor (a cat's energy, an animal's energy and attack, the balls' "
      "number, harm and pace) for "
      "every level in place of the level table (0: the table; scripts/tune-levels "
      "sets it)");
  for (int i = 0; i < kAnimalKindCount; ++i) {
    const AnimalKind kind = AnimalKindAt(i);
    const std::string name(AnimalName(kind));
    Settings::Declare(std::string(AnimalKey(kind, "randomMinRange")), kAnimalAttackOdds[i].min,
                      name + ": lowest attack odds (1 in n per idle physics step, included)");
    Settings::Declare(std::string(AnimalKey(kind, "randomMaxRange")), kAnimalAttackOdds[i].max,
                      name + ": highest attack odds (excluded)");
  }
  DeclareCatRigSettings();
  DeclareGameAdSettings();
  DeclareOfflineGoldSettings();
  DeclareReminderSettings();
  Settings::Declare(kHitFeedbackSetting, true,
                    "Hits flash, puff and shake the picture, and the energy bars drain smoothly "
                    "(drawing only: the game plays the same without)");
}

void BuildLight() {
  GameObject& sun = GameObject::Create("Sun");
  sun.transform().localRotation = Quat::Euler(50, -40, 0);
  auto& light = sun.AddComponent<Light>();
  light.color = {1, 0.97f, 0.9f, 1};
  light.intensity = 1.05f;
  light.ambient = {0.5f, 0.54f, 0.62f, 1};
}

// Every animal faces the player's cat from where its stage puts it; its stand is part of
// it, so only the chosen animal's stand is there.
std::vector<Ref<Animal>> BuildAnimals() {
  std::vector<Ref<Animal>> animals;
  animals.reserve(kAnimalKindCount);
  for (int i = 0; i < kAnimalKindCount; ++i) {
    const AnimalKind kind = AnimalKindAt(i);
    Animal& animal = BuildAnimal(kind, FaceCat(kind, {}));
    animal.randomMinRange = Settings::GetInt(AnimalKey(kind, "randomMinRange"));
    animal.randomMaxRange = Settings::GetInt(AnimalKey(kind, "randomMaxRange"));
    // The stand goes under the cat's feet, given in the animal's own frame: it stands
    // turned to face the cat, so the cat's place is straight ahead of it.
    const Vec3 catFloor = animal.transform().InverseTransformPoint({0, 0, 0});
    BuildAnimalStand(kind, catFloor, &animal.transform());
    animals.emplace_back(&animal);
  }
  return animals;
}
}  // namespace

void RegisterGameScene() {
  DeclareGameSceneSettings();
  SceneManager::Register(kGameSceneName, &BuildGameScene);
}

void BuildGameScene() {
  // Creation order is waking order: the game manager first, so the level is loaded and the
  // shared generator seeded before anything after it wakes; the stage component after the
  // fighters it sets up, before the fighters start.
  auto& manager = GameObject::Create("CommonManager").AddComponent<CommonManager>();
  manager.testLevel = Settings::GetBool(kTestLevel);
  manager.level = Settings::GetInt(kLevel);
  manager.saveMeGem = Settings::GetInt(kSaveMeGem);
  manager.gemLevelStep = Settings::GetInt(kGemLevelStep);
  manager.gemsForUnhurtClear = Settings::GetInt(kGemsForUnhurtClear);

  auto& shop = GameObject::Create("Shop").AddComponent<Shop>();
  shop.prizeCount = Settings::GetInt(kPrizeCount);

  auto& review = GameObject::Create("GoogleReview").AddComponent<OrvoGoogleReview>();
  manager.googleReview = review;
  GameObject::Create("AdjustATT").AddComponent<AdjustATT>();
  GameObject::Create("GoogleAnalytics").AddComponent<OrvoGoogleAnalytics>();

  auto& ui = GameObject::Create("UIManager").AddComponent<UIManager>();
  ui.commonManager = manager;
  ui.shop = shop;
  ADManagerForThisGame& ads = BuildGameAds(ui, shop);
  manager.adManager = ads;

  // Only the background the level shows: the game manager reads the same level when it wakes.
  std::vector<Ref<GameObject>> backgrounds = BuildGameBackgrounds(
      CatGame::BackgroundIndex(manager.LevelOnWake(), static_cast<std::size_t>(kBackgroundCount)));
  BuildLight();
  Cat& player = BuildCatRig({.name = "PlayerCat", .side = CatSide::Player, .layer = "Player"});
  Cat& enemy = BuildCatRig({.name = "EnemyCat",
                            .side = CatSide::Opponent,
                            .layer = "Enemy",
                            .position = {0, 0, kCatFightDistance},
                            .yawDegrees = 180});
  std::vector<Ref<Animal>> animals = BuildAnimals();
  BallManager& balls = BuildBallManager(BallThrowOrigin({}), player, manager);
  const GameCameras cameras = BuildGameCameras();
  // The player's cat wears the skin chosen in the garage.
  auto& wardrobe = GameObject::Create("Wardrobe").AddComponent<Wardrobe>();
  wardrobe.shop = shop;
  wardrobe.cat = player;
  wardrobe.itemName = kCatSkinItem;
  DressForSkins(player, wardrobe);

  auto& stage = GameObject::Create("CatGame").AddComponent<CatGame>();
  stage.commonManager = manager;
  stage.catPlayer = player;
  stage.catEnemy = enemy;
  stage.ballManager = balls;
  stage.animals = std::move(animals);
  stage.backgrounds = std::move(backgrounds);
  stage.camera = cameras.cameraRig;
  stage.mainCamera = cameras.mainCamera;
  stage.ballCamera = cameras.ballCamera;
  for (const TunedField& tuned : kTunedFields)
    stage.*tuned.field = Settings::GetFloat(tuned.key);
  stage.maxStage = Settings::GetInt(kMaxStage);
  const float everyLevel = Settings::GetFloat(kLevelStrength);
  stage.opponentStrengthByLevel =
      everyLevel > 0 ? std::vector<float>{everyLevel} : LevelStrengthTable();
  // After the stage component, so it scores the outcome of the same frame.
  auto& score = GameObject::Create("StageScore").AddComponent<StageScore>();
  score.commonManager = manager;
  score.catGame = stage;
  for (const ScoreField& field : kScoreFields)
    score.*field.field = Settings::GetInt(field.key);
  for (GameObject* view : cameras.views)
    ui.gameViews.emplace_back(view);

  auto& offers = GameObject::Create("OfferRewards").AddComponent<OfferRewards>();
  offers.commonManager = manager;
  offers.uiManager = ui;
  offers.shop = shop;
  offers.catGame = stage;
  offers.adManager = ads;

  const GameScreens screens = BuildGameScreens(ui, offers, manager, shop, wardrobe, stage);
  stage.playerEnergy = screens.playerEnergy;
  stage.enemyEnergy = screens.enemyEnergy;
  BuildOfflineGold(*screens.canvas, shop);
  BuildReminders();

  AddGameSceneSounds({manager, ui, offers, player, enemy, stage.animals, balls});
  if (Settings::GetBool(kHitFeedbackSetting))
    AddGameSceneFeedback({player, enemy, stage.animals, balls, cameras, screens});
}

}  // namespace paw
