// "GameScene": objects built in code, designer values from the settings named after the
// components that hold them.
#include "scenes/game_scene.h"

#include <string>

#include "economy/shop.h"
#include "match/common_manager.h"
#include "platform/engine.h"
#include "services/adjust_att.h"
#include "services/orvo_google_analytics.h"
#include "services/orvo_google_review.h"

namespace paw {

namespace {
constexpr char kTestLevel[] = "CommonManager.testLevel";
constexpr char kLevel[] = "CommonManager.level";
constexpr char kSaveMeGem[] = "CommonManager.saveMeGem";
constexpr char kPrizeCount[] = "Shop.prizeCount";

void DeclareGameSceneSettings() {
  const CommonManager manager;
  Settings::Declare(kTestLevel, manager.testLevel,
                    "Test mode: every stage starts at CommonManager.level, which is saved first");
  Settings::Declare(kLevel, manager.level, "The level test mode plays");
  Settings::Declare(kSaveMeGem, manager.saveMeGem,
                    "Gem price of a continue after a lost fight (-1: none offered)");
  Settings::Declare(kPrizeCount, Shop{}.prizeCount, "Number of prizes of an item name");
  Settings::Declare(CommonManager::kLeaderboardIdSetting, manager.leaderboardId(),
                    "Leaderboard the best score is reported to");
}
}  // namespace

void RegisterGameScene() {
  DeclareGameSceneSettings();
  SceneManager::Register(kGameSceneName, &BuildGameScene);
}

void BuildGameScene() {
  // Creation order is waking order: the game manager first, so the level is loaded and the
  // shared generator seeded before anything after it wakes.
  auto& manager = GameObject::Create("CommonManager").AddComponent<CommonManager>();
  manager.testLevel = Settings::GetBool(kTestLevel);
  manager.level = Settings::GetInt(kLevel);
  manager.saveMeGem = Settings::GetInt(kSaveMeGem);

  auto& shop = GameObject::Create("Shop").AddComponent<Shop>();
  shop.prizeCount = Settings::GetInt(kPrizeCount);

  auto& review = GameObject::Create("GoogleReview").AddComponent<OrvoGoogleReview>();
  manager.googleReview = review;
  GameObject::Create("AdjustATT").AddComponent<AdjustATT>();
  GameObject::Create("GoogleAnalytics").AddComponent<OrvoGoogleAnalytics>();
}

}  // namespace paw
