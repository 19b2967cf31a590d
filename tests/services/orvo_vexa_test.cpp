// The video network's adapter and its two units on the simulated SDK: the game and unit ids
// by device, the log lines and flags of every initialisation, load and show outcome, and the
// reload after a completed rewarded ad.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "services/orvo_vexa_ads.h"
#include "services/orvo_vexa_interstitial.h"
#include "services/orvo_vexa_reward.h"
#include "tests/support/log_capture.h"
#include "tests/support/scene_fixture.h"
#include "tests/support/sim_ads.h"

namespace paw {
namespace {

// Runs the video network's adapter and both of its units against a simulated SDK and compares the
// exact information lines, ready answers and flags that come out. Each test loads a fresh scene
// through the fixture; the outcome tests first install a simulator whose options decide how
// initialisation, loads and shows end, then let simulated time pass so that the answers arrive.
// Two tables of cases drive the start and show outcomes, while the last tests cover completions
// for a foreign unit id and the choice of ids by platform. The scene pointers handed around are
// plain ones to objects of the loaded scene.
struct VexaScene {
  OrvoVexaAds* ads;
  OrvoVexaInterstitial* interstitial;
  OrvoVexaReward* reward;
};

// Shared base of the tests here. A test installs its simulator, log capture or platform before
// calling Load when these must be in force during start-up, because Load already runs the first
// frame.
class OrvoVexaTest : public ::testing::Test {
 protected:
  /// The units, then the network adapter, as the game scene makes them; woken and started.
  VexaScene Load(const std::string& androidGameId = "android-game") {
    // The id is captured by copy, so the builder does not depend on the argument outliving this
    // call.
    fixture_.LoadScene("VexaScene", [androidGameId] {
      auto& interstitial =
          GameObject::Create("VexaInterstitial").AddComponent<OrvoVexaInterstitial>();
      auto& reward = GameObject::Create("VexaReward").AddComponent<OrvoVexaReward>();
      auto& ads = GameObject::Create("VexaAds").AddComponent<OrvoVexaAds>();
      ads.SetGameIds(androidGameId, "ios-game");
      ads.SetTestMode(true);
      // The adapter reaches its units only through these two links, so they are set while the
      // scene is built, before the first frame starts it.
      ads.interstitial = interstitial;
      ads.rewardAd = reward;
    });
    fixture_.Step();
    // The references in the builder are local to it, so the components are looked up again by
    // type; this works because the scene holds exactly one of each.
    return {FindObjectOfType<OrvoVexaAds>(), FindObjectOfType<OrvoVexaInterstitial>(),
            FindObjectOfType<OrvoVexaReward>()};
  }

  // As a member it is built before anything in a test body and destroyed after it, so a simulator
  // local to a test comes and goes while the fixture exists.
  SceneFixture fixture_;
};

// One way the start can go: the first fields set up the simulator, the last two are the
// expectations. `loaded` holds for both units alike, so no row has just one of them ready.
struct StartCase {
  const char* name;
  std::string gameId;
  bool initFails, loadFails;
  float fillRate;
  std::vector<std::string> lines;
  bool loaded;
  // GoogleTest finds this by argument-dependent lookup and prints the case's name in failure
  // messages instead of its raw bytes.
  friend void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }
};

class VexaStart : public OrvoVexaTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(VexaStart, InitialisationAndLoadingLogWhatTheSdkReports) {
  const StartCase& c = GetParam();
  SimAdNetworks::Options options = SimAds::Quick();
  options.initFails = c.initFails;
  options.loadFails = c.loadFails;
  options.fillRate = c.fillRate;
  SimAds sim(options);
  // Capturing begins before Load so that no line of the start-up is missed.
  LogCapture log;
  const VexaScene scene = Load(c.gameId);
  EXPECT_FALSE(scene.ads->isRewardReady()) << "nothing before the SDK is ready";
  fixture_.Simulate(1);
  // Whole lists are compared, so an extra, missing or reordered information line fails the case.
  // Lines of other levels go to `log.errors` and are not checked here.
  EXPECT_EQ(log.info, c.lines);
  EXPECT_EQ(scene.ads->isInterstitialReady(), c.loaded);
  EXPECT_EQ(scene.ads->isRewardReady(), c.loaded);
  EXPECT_EQ(sim.video->gameId(), c.gameId);
  EXPECT_TRUE(sim.video->testMode());
  EXPECT_TRUE(sim.video->perPlacementLoad());
}

// The two units word their lines differently, and the rows keep that: a loaded interstitial logs
// nothing, while the rewarded unit logs "Ad Loaded". Load errors put the colon before the
// interstitial's id but after the rewarded unit's. After a failed initialisation no "Loading Ad"
// line follows, as loading waits for success.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, VexaStart,
    ::testing::Values(
        StartCase{"Loaded",
                  "android-game",
                  false,
                  false,
                  1,
                  {"Vexa Ads initialization complete.", "Loading Ad: Interstitial_Android",
                   "Loading Ad: Rewarded_Android", "Ad Loaded: Rewarded_Android"},
                  true},
        StartCase{"InitialisationFails",
                  "android-game",
                  true,
                  false,
                  1,
                  {"Vexa Ads Initialization Failed: INTERNAL_ERROR - The SDK could not reach its "
                   "servers"},
                  false},
        StartCase{"NoGameId",
                  "",
                  false,
                  false,
                  1,
                  {"Vexa Ads Initialization Failed: INVALID_ARGUMENT - No game id given"},
                  false},
        StartCase{"LoadsFail",
                  "android-game",
                  false,
                  true,
                  1,
                  {"Vexa Ads initialization complete.", "Loading Ad: Interstitial_Android",
                   "Loading Ad: Rewarded_Android",
                   "Error loading Ad Unit: Interstitial_Android - INTERNAL_ERROR - The placement "
                   "could not be loaded",
                   "Error loading Ad Unit Rewarded_Android: INTERNAL_ERROR - The placement could "
                   "not be loaded"},
                  false},
        StartCase{"NoFill",
                  "android-game",
                  false,
                  false,
                  0,
                  {"Vexa Ads initialization complete.", "Loading Ad: Interstitial_Android",
                   "Loading Ad: Rewarded_Android",
                   "Error loading Ad Unit: Interstitial_Android - NO_FILL - No fill for placement "
                   "Interstitial_Android",
                   "Error loading Ad Unit Rewarded_Android: NO_FILL - No fill for placement "
                   "Rewarded_Android"},
                  false}),
    [](const ::testing::TestParamInfo<StartCase>& info) { return info.param.name; });

// One run of shows and its result. `closed`, `success` and `failed` are the rewarded unit's flags
// in every row, so the interstitial rows expect all three to stay false.
struct ShowCase {
  const char* name;
  bool rewarded;
  bool skip, showFails;
  int shows;  // shows in a row
  std::vector<std::string> lines;
  bool closed, success, failed;
  int reloads;  // loads of the unit asked for after its show
  friend void PrintTo(const ShowCase& c, std::ostream* os) { *os << c.name; }
};

class VexaShow : public OrvoVexaTest, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(VexaShow, EachShowOutcomeLogsAndRaisesItsFlags) {
  const ShowCase& c = GetParam();
  SimAdNetworks::Options options = SimAds::Quick();
  options.skip = c.skip;
  options.showFails = c.showFails;
  SimAds sim(options);
  const VexaScene scene = Load();
  fixture_.Simulate(1);
  // Both units must be loaded first; an assertion stops the case here, since the expectations
  // below assume a show that starts from a ready ad.
  ASSERT_TRUE(scene.ads->isRewardReady() && scene.ads->isInterstitialReady());
  // Created only after loading, so the expected lines begin with the first show.
  LogCapture log;
  // Forgets the two requests made at start-up. Otherwise RewardedCompleted would count 3 requests
  // instead of its 1 reload.
  sim.events.clear();
  for (int i = 0; i < c.shows; ++i) {
    if (c.rewarded) {
      scene.ads->ShowRewardedAD();
      // A fill shows once: not ready again until the new load, so no control offers it.
      EXPECT_FALSE(scene.ads->isRewardReady());
    } else {
      scene.ads->ShowInterstitial();
    }
    // Time for the show to end and for the reload to finish, so that a second rewarded show in the
    // same case finds a filled unit again.
    fixture_.Simulate(3);
  }
  EXPECT_EQ(log.info, c.lines);
  EXPECT_EQ(scene.reward->isAdClosed, c.closed);
  EXPECT_EQ(scene.reward->isRewardSuccess, c.success);
  EXPECT_EQ(scene.reward->isRewardFailed, c.failed);
  // Only rewarded shows ask for a new load: two skipped ones give 2 requests, two interstitial
  // ones give 0.
  EXPECT_EQ(sim.With("request").size(), static_cast<size_t>(c.reloads));
  EXPECT_TRUE(scene.interstitial->isAdLoaded) << "nothing lowers it";
  EXPECT_TRUE(scene.reward->isAdLoaded) << "loaded again after every show that ended";
}

// A rewarded show that fails ends like a skipped one, closed and failed with a reload, and differs
// only by its error line. The interstitial logs "Showing Ad" before the SDK answers, so that line
// appears even when the show then fails. Case names become part of the test names, so they must be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, VexaShow,
    ::testing::Values(
        ShowCase{"RewardedCompleted",
                 true,
                 false,
                 false,
                 1,
                 {"Vexa Ads Rewarded Ad Completed", "Ad Loaded: Rewarded_Android"},
                 true,
                 true,
                 false,
                 1},
        ShowCase{"RewardedSkipped",
                 true,
                 true,
                 false,
                 1,
                 {"Ad Loaded: Rewarded_Android"},
                 true,
                 false,
                 true,
                 1},
        // A skipped ad does not end the offers: the next one plays too.
        ShowCase{"RewardedSkippedTwice",
                 true,
                 true,
                 false,
                 2,
                 {"Ad Loaded: Rewarded_Android", "Ad Loaded: Rewarded_Android"},
                 true,
                 false,
                 true,
                 2},
        ShowCase{"RewardedNotShown",
                 true,
                 false,
                 true,
                 1,
                 {"Error showing Ad Unit Rewarded_Android: VIDEO_PLAYER_ERROR - The video player "
                  "failed",
                  "Ad Loaded: Rewarded_Android"},
                 true,
                 false,
                 true,
                 1},
        ShowCase{"InterstitialShown",
                 false,
                 false,
                 false,
                 1,
                 {"Showing Ad: Interstitial_Android"},
                 false,
                 false,
                 false,
                 0},
        ShowCase{"InterstitialNotShown",
                 false,
                 false,
                 true,
                 1,
                 {"Showing Ad: Interstitial_Android",
                  "Error showing Ad Unit Interstitial_Android: VIDEO_PLAYER_ERROR - The video "
                  "player failed"},
                 false,
                 false,
                 false,
                 0},
        // Still reported ready after its show, though the SDK's fill is spent.
        ShowCase{"InterstitialShownTwice",
                 false,
                 false,
                 false,
                 2,
                 {"Showing Ad: Interstitial_Android", "Showing Ad: Interstitial_Android",
                  "Error showing Ad Unit Interstitial_Android: NOT_READY - Placement "
                  "Interstitial_Android is not ready"},
                 false,
                 false,
                 false,
                 0}),
    [](const ::testing::TestParamInfo<ShowCase>& info) { return info.param.name; });

// Calls the listener method directly, without a simulator, to show that the unit compares the id
// it is given with its own before acting.
TEST_F(OrvoVexaTest, ACompletionNamingAnotherUnitRaisesNothing) {
  const VexaScene scene = Load();
  LogCapture log;
  scene.reward->OnVexaAdsShowComplete("Interstitial_Android",
                                      VideoAdsShowCompletionState::COMPLETED);
  // Differs from the unit's own id only in letter case, so the comparison has to be
  // case-sensitive.
  scene.reward->OnVexaAdsShowComplete("rewarded_android", VideoAdsShowCompletionState::COMPLETED);
  EXPECT_FALSE(scene.reward->isAdClosed);
  EXPECT_FALSE(scene.reward->isRewardSuccess);
  EXPECT_FALSE(scene.reward->isRewardFailed);
  EXPECT_TRUE(log.info.empty());
}

TEST_F(OrvoVexaTest, OnIosTheIosGameAndUnitIdsAreUsed) {
  SimAds sim;
  // Set before the scene loads, so that the ids are chosen under this platform.
  fixture_.runtime().SetPlatform(RuntimePlatform::IPhonePlayer);
  const VexaScene scene = Load();
  fixture_.Simulate(1);
  EXPECT_EQ(scene.ads->gameId(), "ios-game");
  EXPECT_EQ(scene.interstitial->adUnitId(), "Interstitial_iOS");
  EXPECT_EQ(scene.reward->adUnitId(), "Rewarded_iOS");
  // The order counts too: the interstitial is requested before the rewarded unit.
  EXPECT_EQ(sim.With("request"),
            (std::vector<std::string>{"vexaads interstitial request sent Interstitial_iOS",
                                      "vexaads rewarded request sent Rewarded_iOS"}));
  EXPECT_TRUE(scene.ads->isRewardReady());
}

// The desktop has no ids of its own and shares Android's, which is why the outcome tables above
// can expect Android ids without setting a platform.
TEST_F(OrvoVexaTest, OnAndroidAndTheDesktopTheAndroidIdsAreUsed) {
  for (const RuntimePlatform platform : {RuntimePlatform::Android, RuntimePlatform::LinuxPlayer}) {
    fixture_.runtime().SetPlatform(platform);
    // Loads the scene anew for each platform and takes new pointers, since those of the previous
    // round belong to the scene just replaced.
    const VexaScene scene = Load();
    EXPECT_EQ(scene.ads->gameId(), "android-game");
    EXPECT_EQ(scene.interstitial->adUnitId(), "Interstitial_Android");
    EXPECT_EQ(scene.reward->adUnitId(), "Rewarded_Android");
  }
}

}  // namespace
}  // namespace paw
