// CommonManager: wake-up and start run their steps in a fixed order; the scene wakes this
// manager first, so the level is loaded and the shared generator seeded before the
// components after it wake. GameEnd settles one stage.
#include "match/common_manager.h"

#include <algorithm>
#include <cstdint>

#include "economy/shop.h"
#include "match/stage_screens.h"
#include "platform/analytics.h"
#include "platform/audio.h"
#include "platform/game_services.h"
#include "platform/saturating.h"
#include "platform/store.h"
#include "services/ad_manager.h"
#include "services/orvo_google_review.h"

namespace paw {

namespace {
constexpr char kLevel[] = "Level";
constexpr char kBestDistScore[] = "BestDistScore";
constexpr char kRateCount[] = "RateCount";
constexpr char kRateMax[] = "RateMax";

std::string StageName(int level) {
  return "Stage" + std::to_string(level);
}
}  // namespace

float CommonManager::PrizeGroupProgress(int level, bool cleared) {
  // Levels come in groups of five, each won prize at the end of one; a level of a damaged
  // save below 1 still lands inside its group.
  constexpr int kGroup = 5;
  // Levels 1 to 5 give 0 to 4, so level 5 counts 4/5 before its clear and 5/5 after it. Adding
  // kGroup lifts a negative remainder: level 0 gives -1, then 4. The 64-bit subtraction keeps the
  // lowest int from overflowing.
  const int before = static_cast<int>((std::int64_t{level} - 1) % kGroup + kGroup) % kGroup;
  return static_cast<float>(before + (cleared ? 1 : 0)) / kGroup;
}

void CommonManager::Awake() {
  commonManager = this;
  shop = FindObjectOfType<Shop>();
  uiManager = FindObjectOfType<StageScreens>();

  // Defaults go in only where a key is missing, so saved progress survives each wake-up; they must
  // precede the read of the level below.
  if (!Store::HasKey(bestScoreName)) Store::SetInt(bestScoreName, 0);
  if (!Store::HasKey(kBestDistScore)) Store::SetInt(kBestDistScore, 0);
  if (!Store::HasKey(kLevel)) Store::SetInt(kLevel, 1);
  if (testLevel) Store::SetInt(kLevel, level);
  level = Store::GetInt(kLevel);
  stageProgressRatio = PrizeGroupProgress(level, /*cleared=*/false);

  Analytics::Initialize();
  if (Settings::IsDeclared(kLeaderboardIdSetting))
    LEADERBOARD_ID = Settings::GetString(kLeaderboardIdSetting);
  // Seeding with the level makes the draws that follow repeat each time the same level is loaded.
  Random::InitState(static_cast<std::uint32_t>(level));
}

void CommonManager::Start() {
  Application::SetTargetFrameRate(60);
  if (!GameServices::IsSignedIn()) {
    // The callback captures nothing, so it does not depend on this manager still existing when the
    // result comes.
    GameServices::SignIn([](const SignInResult& result) {
      if (!result.success) return;
      Log::Info("Username: " + result.userName + "\nUser ID: " + result.userId +
                "\nIsUnderage: " + (result.underage ? "True" : "False"));
    });
  }
  Analytics::NewProgressionEvent(ProgressionStatus::Start, StageName(level), 0);
}

void CommonManager::Init() {
  score = 0;
  saveMeCount = 0;
  saveMeGem = 1;
}

int CommonManager::GetBestScore() const {
  return Store::GetInt(bestScoreName);
}

void CommonManager::ShowInterstitial() {
  if (ADManager* broker = adManager.get()) broker->ShowInterstitial();
}

int CommonManager::GemsForClear(int clearedLevel, bool unhurtClear) const {
  int gems = 0;
  // The step is tested first, so a step of 0 turns this gem off instead of dividing by zero.
  if (gemLevelStep > 0 && clearedLevel > 0 && clearedLevel % gemLevelStep == 0) gems += 1;
  // A negative setting counts as 0 and cannot take away the gem earned above. With the defaults,
  // level 10 won unhurt pays 1 + 1 = 2.
  if (unhurtClear) gems = SaturatingAdd(gems, std::max(gemsForUnhurtClear, 0));
  return gems;
}

bool CommonManager::GameEnd() {
  CommonManager* self = commonManager.get();
  if (self != nullptr && self->isStageClear) {
    // Level 1 pays 100 gold and level 10 pays 145; the sum is made in 64 bits and then brought
    // into int range.
    const int goldWon = SaturateToInt(std::int64_t{level} * 5 + 95);
    if (shop) shop->GainGold(goldWon);
    if (uiManager) uiManager->ShowGoldWon(goldWon);
    gemsWon = GemsForClear(level, unhurt);
    if (shop && gemsWon > 0) shop->GainGem(gemsWon);
    Analytics::NewProgressionEvent(ProgressionStatus::Complete, StageName(level), score);
    ClearLevel();
    // ClearLevel changes only the stored level, so `level` is still the stage just won and its
    // group can reach 1 here.
    stageProgressRatio = PrizeGroupProgress(level, /*cleared=*/true);
  } else {
    Analytics::NewProgressionEvent(ProgressionStatus::Fail, StageName(level), score);
  }

  // From a fresh save the count falls 4, 3, 2, 1, 0, reaching zero at the fourth stage end.
  if (!Store::HasKey(kRateCount)) Store::SetInt(kRateCount, 4);
  Store::SetInt(kRateCount, SaturatingAdd(Store::GetInt(kRateCount), -1));
  Store::SaveCheckpoint();
  if (Store::GetInt(kRateCount) == 0) {
    if (!Store::HasKey(kRateMax)) Store::SetInt(kRateMax, 8);
    // The present maximum is taken before it grows, so the next rounds last 8, 13, 18 stage ends
    // and so on.
    Store::SetInt(kRateCount, Store::GetInt(kRateMax));
    Store::SetInt(kRateMax, SaturatingAdd(Store::GetInt(kRateMax), 5));
    Store::SaveCheckpoint();
  }

  if (googleReview) googleReview->ShowInAppReview();

  // A tie is no new best, so it is neither stored nor reported.
  if (score <= Store::GetInt(bestScoreName)) return false;
  Store::SetInt(bestScoreName, score);
  GameServices::ReportScore(static_cast<std::int64_t>(score), LEADERBOARD_ID, [](bool success) {
    Log::Info(success ? "Reported score successfully" : "Failed to report score");
  });
  return true;
}

void CommonManager::ClearLevel() {
  // This builds on the member, not the stored value, so a second call in the same stage writes the
  // same number: 7 gives 8 both times.
  Store::SetInt(kLevel, SaturatingAdd(level, 1));
}

void CommonManager::Restart() {
  SceneManager::LoadScene(kGameScene);
}

void CommonManager::SuccessSaveMe() {
  if (uiManager) uiManager->ContinueGame();
  ++saveMeCount;
  // From here IsContinueEnable is false until Init sets the price back to 1 or a newly loaded
  // manager starts with it.
  saveMeGem = -1;
}

void CommonManager::SuccessFreeGem() {
  if (shop) shop->GainGold(300);
  if (auto* source = gameObject().GetComponent<AudioSource>()) source->Play();
}

}  // namespace paw
