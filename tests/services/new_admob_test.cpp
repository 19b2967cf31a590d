// The banner network's adapter on the simulated SDK: which units it requests in a process's
// first scene and after, the test ids, the log lines of the SDK's initialisation, the flags
// each way an ad ends raises, and its teardown.
#include "services/new_admob.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/support/fake_ads.h"
#include "tests/support/log_capture.h"
#include "tests/support/scene_fixture.h"
#include "tests/support/sim_ads.h"

namespace paw {
namespace {

class NewAdmobTest : public ::testing::Test {
 protected:
  // `first` is a static that outlives the scene. Putting it back lets the next test begin like a
  // fresh process, whatever this one did.
  ~NewAdmobTest() override { NewAdmob::first = true; }

  /// A scene with the adapter alone (nothing gathers its flags), started.
  NewAdmob& Load(bool testIds = false) {
    // Loading leaves `first` alone, so two loads in one test act as two successive scenes of one
    // process. Each load also ends the scene before it, and with it the adapter an earlier call
    // returned.
    fixture_.LoadScene("AdmobScene", [testIds] {
      auto& admob = GameObject::Create("NewAdmob").AddComponent<NewAdmob>();
      admob.isTestAD = testIds;
      admob.androidBannerID = "banner-android";
      admob.androidInterstitialID = "interstitial-android";
      admob.androidRewardID = "reward-android";
      admob.iOSBannerID = "banner-ios";
    });
    fixture_.Step();
    return *FindObjectOfType<NewAdmob>();
  }

  SceneFixture fixture_;
};

// The default simulated SDK is installed here and not in the base class, so that tests with their
// own options, with the recording fakes or with no SDK can use the base directly.
class NewAdmobOnSim : public NewAdmobTest {
 protected:
  SimAds ads_;
};

TEST_F(NewAdmobOnSim, TheFirstSceneOfAProcessRequestsOnlyTheInterstitialLaterScenesAllThree) {
  ASSERT_TRUE(NewAdmob::first);
  NewAdmob& first = Load();
  EXPECT_EQ(ads_.With("request"),
            std::vector<std::string>{"admob interstitial request sent interstitial-android"});
  // One simulated second is enough for the requested unit to load. Before it, readiness would be
  // false for every unit and would say nothing about which were requested.
  fixture_.Simulate(1);
  EXPECT_TRUE(first.IsInterstitialReady());
  EXPECT_FALSE(first.IsRewardVideoReady()) << "no rewarded unit in the first scene";
  EXPECT_FALSE(first.GetRewardBasedVideoAd());
  EXPECT_FALSE(NewAdmob::first) << "cleared by the first frame";

  // The events of the first scene go, so the list below holds the requests of the second alone.
  // From the next load on, the reference `first` must not be used.
  ads_.events.clear();
  NewAdmob& later = Load();
  EXPECT_EQ(ads_.With("request"),
            (std::vector<std::string>{"admob interstitial request sent interstitial-android",
                                      "admob banner request sent banner-android",
                                      "admob rewarded request sent reward-android"}));
  EXPECT_FALSE(later.IsRewardVideoReady()) << "ready only once loaded";
  fixture_.Simulate(1);
  EXPECT_TRUE(later.IsRewardVideoReady());
  EXPECT_EQ(ads_.banner->bannersShown(), 0) << "the banner loads and stays hidden";
}

TEST_F(NewAdmobOnSim, TestModeUsesTheSdkMakersTestIdsWhateverTheScenesIds) {
  // In a first scene only the interstitial would be requested, and the other two test ids would go
  // unchecked.
  NewAdmob::first = false;
  Load(/*testIds=*/true);
  EXPECT_EQ(ads_.With("request"),
            (std::vector<std::string>{
                std::string("admob interstitial request sent ") + NewAdmob::kTestInterstitialId,
                std::string("admob banner request sent ") + NewAdmob::kTestBannerId,
                std::string("admob rewarded request sent ") + NewAdmob::kTestRewardId}));
}

struct InitCase {
  const char* name;
  bool fails;
  // The whole information log of the start, in order; a further line would fail the case as well.
  std::vector<std::string> lines;
  friend void PrintTo(const InitCase& c, std::ostream* os) { *os << c.name; }
};

// Each case builds an SDK with its own options, hence the base without one.
class NewAdmobInitialisation : public NewAdmobTest,
                               public ::testing::WithParamInterface<InitCase> {};

TEST_P(NewAdmobInitialisation, EachAdapterOfTheSdkGetsOneLineInTheMapsOrder) {
  SimAdNetworks::Options options = SimAds::Quick();
  // The switch changes the first adapter's line only. The mediation adapter is reported as not
  // ready in both cases.
  options.initFails = GetParam().fails;
  SimAds ads(options);
  // The capture must exist before the load, because the initialisation begins in the scene's first
  // frame.
  LogCapture log;
  Load();
  fixture_.Simulate(0.5f);
  EXPECT_EQ(log.info, GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Sdk, NewAdmobInitialisation,
    ::testing::Values(InitCase{"Ready",
                               false,
                               {"Adapter: GADMobileAds is initialized.",
                                "Adapter: VexaAdsMediationAdapter not ready."}},
                      InitCase{"Failed",
                               true,
                               {"Adapter: GADMobileAds not ready.",
                                "Adapter: VexaAdsMediationAdapter not ready."}}),
    [](const ::testing::TestParamInfo<InitCase>& info) { return info.param.name; });

// How a shown ad ends at the simulated network, and the flags the adapter holds afterwards.
struct EndingCase {
  const char* name;
  bool rewarded;
  bool skip;
  bool showFails;
  // A rewarded ending raises closed together with exactly one of success and failed, and leaves
  // opened down. An interstitial that was shown raises closed and opened; one that could not be
  // shown raises nothing.
  bool closed, success, failed, opened;
  std::vector<std::string> lines;  // information lines from the show on
  int rewardedRequestsAfter;       // new rewarded units requested
  friend void PrintTo(const EndingCase& c, std::ostream* os) { *os << c.name; }
};

class NewAdmobEndings : public NewAdmobTest, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(NewAdmobEndings, TheSdksCallbacksRaiseTheFlagsOfTheEnding) {
  const EndingCase& c = GetParam();
  SimAdNetworks::Options options = SimAds::Quick();
  options.skip = c.skip;
  // Loads are untouched by the switch: the units load, their shows fail.
  options.showFails = c.showFails;
  SimAds ads(options);
  // Without this the scene would count as the process's first and have no rewarded unit to show.
  NewAdmob::first = false;
  NewAdmob& admob = Load();
  fixture_.Simulate(0.5f);
  // The unit must have loaded. Otherwise the flags below would describe a show that never began.
  ASSERT_TRUE(c.rewarded ? admob.IsRewardVideoReady() : admob.IsInterstitialReady());
  // Started after the loading, the capture holds what the show logs and not the adapter lines of
  // the initialisation.
  LogCapture log;
  // The request of the first load is dropped too, so the count below is that of the reloads.
  ads.events.clear();
  if (c.rewarded)
    admob.ShowRewardVideo();
  else
    admob.ShowInterstitial();
  // Long enough for the ad to play out, its callbacks to arrive and the next rewarded unit to be
  // requested.
  fixture_.Simulate(3);
  EXPECT_EQ(admob.isADClosed, c.closed);
  EXPECT_EQ(admob.isRewardSuccess, c.success);
  EXPECT_EQ(admob.isRewardFailed, c.failed);
  EXPECT_EQ(admob.isADOpened, c.opened);
  EXPECT_EQ(log.info, c.lines);
  // A rewarded unit is replaced after every ending, even a failed show, so the three rewarded
  // cases expect 1 and the three interstitial cases 0.
  EXPECT_EQ(ads.With("rewarded request").size(), static_cast<size_t>(c.rewardedRequestsAfter));
  EXPECT_TRUE(ads.With("interstitial request").empty()) << "an interstitial is not reloaded";
}

// The booleans are given by position: rewarded, skip, showFails, then closed, success, failed,
// opened. In RewardedSkipped, for example, the skip leads to closed and failed, with one new
// request and no log line.
INSTANTIATE_TEST_SUITE_P(
    Ads, NewAdmobEndings,
    ::testing::Values(
        EndingCase{"RewardedWatched", true, false, false, true, true, false, false, {}, 1},
        EndingCase{"RewardedSkipped", true, true, false, true, false, true, false, {}, 1},
        EndingCase{"RewardedNotShown",
                   true,
                   false,
                   true,
                   true,
                   false,
                   true,
                   false,
                   {"Rewarded ad failed to show: The ad failed to show."},
                   1},
        EndingCase{"InterstitialWatched", false, false, false, true, false, false, true, {}, 0},
        EndingCase{"InterstitialSkipped", false, true, false, true, false, false, true, {}, 0},
        EndingCase{"InterstitialNotShown", false, false, true, false, false, false, false, {}, 0}),
    [](const ::testing::TestParamInfo<EndingCase>& info) { return info.param.name; });

TEST_F(NewAdmobOnSim, AnAdThatEndsAfterTheSceneWasReloadedRaisesNothingInTheNewScene) {
  NewAdmob::first = false;
  Load();
  fixture_.Simulate(0.5f);
  FindObjectOfType<NewAdmob>()->ShowRewardVideo();
  // The reload comes while the ad is still showing. The old adapter goes with its scene, but the
  // rewarded unit plays on, so its callbacks arrive when their receiver no longer exists.
  NewAdmob& next = Load();
  fixture_.Simulate(3);
  // This shows that the old ad did earn its reward. Without it, the lowered flags could just mean
  // that nothing had happened yet.
  EXPECT_EQ(ads_.With("reward earned").size(), 1u) << "the old ad played to its end";
  EXPECT_FALSE(next.isADClosed);
  EXPECT_FALSE(next.isRewardSuccess);
  EXPECT_FALSE(next.isRewardFailed);
}

TEST_F(NewAdmobTest, TeardownDestroysTheBannerAndTheInterstitialButNotTheRewardedUnit) {
  // The recording fakes are used here because they keep each unit and note whether it was
  // destroyed.
  FakeAds fakes;
  NewAdmob::first = false;
  Load();
  using Kind = FakeAdUnit::Kind;
  // The units are fetched before the second load, as Latest() would then give those of the new
  // scene. The shared pointers keep the old ones alive for the checks.
  const auto banner = fakes.banner->Latest(Kind::Banner);
  const auto interstitial = fakes.banner->Latest(Kind::Interstitial);
  const auto rewarded = fakes.banner->Latest(Kind::Rewarded);
  ASSERT_TRUE(banner && interstitial && rewarded);
  EXPECT_FALSE(banner->visible);
  // Loading again tears down the first adapter, which is the teardown under test.
  Load();
  EXPECT_TRUE(banner->destroyed);
  EXPECT_TRUE(interstitial->destroyed);
  EXPECT_FALSE(rewarded->destroyed);
  EXPECT_EQ(fakes.banner->initCalls, 2) << "the SDK is initialised at every start";
}

// The base class installs no SDK and this test adds none, so each call has to cope without a unit
// behind it.
TEST_F(NewAdmobTest, ShowsAndReadinessWithoutAnSdkDoNothing) {
  NewAdmob::first = false;
  NewAdmob& admob = Load();
  EXPECT_FALSE(admob.IsInterstitialReady());
  EXPECT_FALSE(admob.IsRewardVideoReady());
  admob.ShowInterstitial();
  admob.ShowRewardVideo();
  admob.ShowBanner();
  admob.HideBanner();
  // A frame more, so that a flag raised late by one of these calls would be seen.
  fixture_.Step();
  EXPECT_FALSE(admob.isADClosed);
}

}  // namespace
}  // namespace paw
