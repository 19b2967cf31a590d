// The ads of "GameScene" on the simulated networks: the free gold and the free continue are
// offered once a rewarded ad is ready, and grant exactly what they promise, once, when the ad
// was watched to its end; an ad skipped or not shown grants nothing and the player is told
// why; the banner network's ad pauses the game and always resumes it; interstitials follow
// the stage results on the turns of the frequency rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "economy/shop.h"
#include "engine/ui_system.h"
#include "fighters/cat.h"
#include "platform/ui.h"
#include "scenes/game_scene.h"
#include "screens/offer_rewards.h"
#include "screens/ui_manager.h"
#include "services/new_admob.h"
#include "tests/services/ad_scene.h"
#include "tests/support/fake_services.h"
#include "tests/support/physics_fixture.h"
#include "tests/support/recording_haptics.h"
#include "tests/support/sim_ads.h"

namespace paw {
namespace {

class GameAdsContext : public PhysicsFixture {
 public:
  explicit GameAdsContext(SimAdNetworks::Options options = SimAds::Quick()) : sim(options) {
    Services::Set<IHaptics>(std::make_unique<RecordingHaptics>());
    RegisterGameScene();
    ADManagerAccess::StartCountAfresh();
  }
  ~GameAdsContext() { NewAdmob::first = true; }

  /// Loads the level, as the first scene of a process unless `later`.
  void Load(int level, bool later = false) {
    NewAdmob::first = !later;
    ASSERT_FALSE(Settings::SetFromText("CommonManager.testLevel", "true"));
    ASSERT_FALSE(Settings::SetFromText("CommonManager.level", std::to_string(level)));
    runtime().LoadSceneNow(kGameSceneName);
    Step(1);
  }
  int Gold() { return FindObjectOfType<Shop>()->GetGold(); }
  bool Offered(const char* control) {
    GameObject* object = GameObject::Find(control, true);
    return object && object->GetComponent<Button>()->interactable;
  }
  bool Shown(const char* object) {
    GameObject* found = GameObject::Find(object, true);
    return found && found->activeInHierarchy();
  }
  std::string Notice() {
    GameObject* notice = GameObject::Find("offerNotice", true);
    GameObject* words = GameObject::Find("offerNoticeText", true);
    return notice && words && notice->activeSelf() ? words->GetComponent<Text>()->text : "";
  }
  void Click(const char* control) {
    ASSERT_TRUE(EventSystem::Click(control)) << control;
    Step(1);
  }
  void LoseTheFight() {
    for (Cat* cat : FindObjectsOfType<Cat>())
      if (cat->isPlayer) cat->energy = 0;
    Simulate(3.5f);
  }
  Cat* Rival() {
    for (Cat* cat : FindObjectsOfType<Cat>())
      if (!cat->isPlayer) return cat;
    return nullptr;
  }
  std::vector<std::string> AdEvents() {
    std::vector<std::string> events;
    for (const std::string& call : fakes.analytics->calls)
      if (call.starts_with("ad ")) events.push_back(call);
    return events;
  }

  FakeServices fakes;
  SimAds sim;
};

class GameAdsTest : public ::testing::Test, public GameAdsContext {};

TEST_F(GameAdsTest, FreeGoldIsOfferedOnceAnAdIsReadyAndPays300OnceItWasWatched) {
  Load(1);
  EXPECT_FALSE(Offered("freeCoinButton")) << "no ad loaded yet";
  EXPECT_FALSE(EventSystem::Click("freeCoinButton"));
  Simulate(0.5f);
  ASSERT_TRUE(Offered("freeCoinButton"));
  ASSERT_TRUE(Offered("freeCoinButton2"));
  const int gold = Gold();
  Click("freeCoinButton");
  EXPECT_EQ(AdEvents(), std::vector<std::string>{"ad show rewarded_video VexaADS 1"});
  EXPECT_FALSE(Offered("freeCoinButton2")) << "not again while the ad plays";
  Simulate(1);
  EXPECT_EQ(Gold(), gold) << "nothing before the ad has played to its end";
  Simulate(1.2f);
  EXPECT_EQ(Gold(), gold + 300);
  EXPECT_FALSE(Shown("freeCoinButton"));
  EXPECT_EQ(Notice(), "");
  Simulate(3);
  EXPECT_EQ(Gold(), gold + 300) << "granted once";
}

class SkippedAds : public ::testing::Test, public GameAdsContext {
 public:
  SkippedAds() : GameAdsContext(Skipping()) {}
  static SimAdNetworks::Options Skipping() {
    SimAdNetworks::Options options = SimAds::Quick();
    options.skip = true;
    return options;
  }
};

TEST_F(SkippedAds, ASkippedAdPaysNothingAndThePlayerIsToldWhyForAWhile) {
  Load(1);
  Simulate(0.5f);
  const int gold = Gold();
  Click("freeCoinButton");
  Simulate(1);
  EXPECT_EQ(Gold(), gold);
  EXPECT_EQ(Notice(), OfferRewards::kNotWatchedNotice);
  EXPECT_TRUE(Shown("freeCoinButton")) << "the offer stays";
  Simulate(3.2f);
  EXPECT_EQ(Notice(), "");
  EXPECT_EQ(Gold(), gold);
}

TEST_F(GameAdsTest, AFreeContinueAfterAWatchedAdReplaysTheStageWithTheRivalAsTheFightLeftIt) {
  // A level no other test continues: a free continue is taken once per level and process.
  Load(7);
  ASSERT_NE(Rival(), nullptr);
  Rival()->energy = 2.5f;
  LoseTheFight();
  Click("ContinueButton");
  ASSERT_TRUE(Offered("saveMeFreeButton"));
  // What the lost fight left of the rival (its falling foe may have struck it meanwhile).
  const float left = std::max(Rival()->energy, 1.0f);
  const Ref<UIManager> before = FindObjectOfType<UIManager>();
  Click("saveMeFreeButton");
  Simulate(1);
  EXPECT_TRUE(before) << "no continue before the ad has played to its end";
  Simulate(1.2f);
  ASSERT_FALSE(before) << "the stage was played again";
  Step(1);
  EXPECT_FLOAT_EQ(Rival()->energy, left);
  EXPECT_FALSE(Shown("saveMeFreeButton")) << "one free continue per level";
}

TEST_F(GameAdsTest, TheBannerNetworksAdPausesTheGameUntilItEnds) {
  Load(1, /*later=*/true);
  Simulate(0.5f);
  const int gold = Gold();
  Click("freeCoinButton");
  EXPECT_EQ(AdEvents(), std::vector<std::string>{"ad show rewarded_video admob 1"});
  EXPECT_EQ(Time::timeScale(), 0);
  Simulate(1);
  EXPECT_EQ(Time::timeScale(), 0);
  Simulate(1.2f);
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_EQ(Gold(), gold + 300);
}

class FailingShows : public ::testing::Test, public GameAdsContext {
 public:
  FailingShows() : GameAdsContext(Failing()) {}
  static SimAdNetworks::Options Failing() {
    SimAdNetworks::Options options = SimAds::Quick();
    options.showFails = true;
    return options;
  }
};

TEST_F(FailingShows, AnAdThatCannotBeShownResumesTheGameGrantsNothingAndSaysWhy) {
  for (const bool later : {true, false}) {  // the banner network, then the video network
    Load(1, later);
    Simulate(0.5f);
    const int gold = Gold();
    Click("freeCoinButton");
    Simulate(0.2f);
    EXPECT_EQ(Time::timeScale(), 1) << later;
    EXPECT_EQ(Gold(), gold);
    EXPECT_EQ(Notice(), OfferRewards::kNotWatchedNotice);
  }
}

TEST_F(GameAdsTest, InterstitialsFollowTheStageResultsOnTheTurnsOfTheRule) {
  std::vector<bool> shown;
  for (int stage = 1; stage <= 4; ++stage) {
    Load(1, /*later=*/stage > 1);
    Simulate(1);
    const size_t before = AdEvents().size();
    LoseTheFight();
    shown.push_back(AdEvents().size() > before);
  }
  EXPECT_EQ(shown, (std::vector<bool>{true, false, true, false}));
  EXPECT_EQ(AdEvents(), std::vector<std::string>(2, "ad show interstitial admob 1"));
  EXPECT_EQ(sim.With("interstitial show started").size(), 2u);
}

TEST_F(GameAdsTest, AdsOffMakesTheFreeOffersFreeAndShowsNoInterstitial) {
  ASSERT_FALSE(Settings::SetFromText("ADManager.isADEnable", "false"));
  Load(1);
  ASSERT_TRUE(Offered("freeCoinButton"));
  const int gold = Gold();
  Click("freeCoinButton");
  EXPECT_EQ(Gold(), gold + 300);
  LoseTheFight();
  EXPECT_TRUE(AdEvents().empty());
}

}  // namespace
}  // namespace paw
