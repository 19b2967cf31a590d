// The ad broker: the interstitial frequency rule across scene reloads, the network order of
// interstitials and rewarded ads with their analytics events, the pause of the banner
// network's rewarded ad, ads off, the per-frame gathering of the adapters' flags into a
// one-frame outcome, and the banner hidden by the base broker only.
#include "services/ad_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "tests/services/ad_scene.h"

namespace paw {
namespace {

using Kind = FakeAdUnit::Kind;

// The last request of each run of `frequency` is the one refused: with 3, requests 1 and 2 show, 3
// does not, 4 and 5 show, 6 does not. With 1 every request is the last of its run, so none shows,
// and 0 shows none either.
struct FrequencyCase {
  int frequency;
  std::vector<bool> shows;  // what the 1st, 2nd, ... request of the process does
  friend void PrintTo(const FrequencyCase& c, std::ostream* os) { *os << "every " << c.frequency; }
};

class InterstitialFrequency : public ::testing::TestWithParam<FrequencyCase> {};

TEST_P(InterstitialFrequency, RequestsShowOnTheTurnsTheRuleGivesAcrossSceneReloads) {
  const FrequencyCase c = GetParam();
  // One AdScene serves the whole loop: the reloads inside it must not restart the count, or every
  // request would be a first one and the skipped turns would never come.
  AdScene scene;
  std::vector<bool> shows;
  for (size_t i = 0; i < c.shows.size(); ++i) {
    // Every request comes from a stage of its own, with a new broker and a new interstitial.
    ADManagerForThisGame& broker = scene.Load({.frequency = c.frequency});
    // With an ad known to be ready, a false from the request can only come from the frequency rule
    // and not from a missing ad.
    ASSERT_TRUE(scene.admob().IsInterstitialReady());
    shows.push_back(broker.ShowInterstitial());
  }
  EXPECT_EQ(shows, c.shows);
  // One event is due per request that showed, and a skipped one sends none: the case with 3 has
  // four trues among six requests, so four equal events. With 1 or 0 the expected list is empty.
  const auto shown = static_cast<size_t>(std::count(c.shows.begin(), c.shows.end(), true));
  EXPECT_EQ(scene.AdEvents(), std::vector<std::string>(shown, "ad show interstitial admob 1"));
}

INSTANTIATE_TEST_SUITE_P(Frequencies, InterstitialFrequency,
                         ::testing::Values(FrequencyCase{2,
                                                         {true, false, true, false, true, false}},
                                           FrequencyCase{3, {true, true, false, true, true, false}},
                                           FrequencyCase{1, {false, false, false, false}},
                                           FrequencyCase{0, {false, false, false, false}}),
                         [](const ::testing::TestParamInfo<FrequencyCase>& info) {
                           // The frequency alone makes the test name, so each frequency may appear
                           // in one case only; a second one would give a duplicate name, which
                           // GoogleTest rejects.
                           return "Every" + std::to_string(info.param.frequency);
                         });

// The results are those of frequency 2 (show, skip, show) with the first show lost for want of an
// ad: the turn is counted before it is known whether a network can serve it.
TEST(InterstitialTurns, ARequestWithNoNetworkReadyUsesItsTurn) {
  AdScene scene;
  // Set before Load, because the scene's ad units are requested while it loads; a later change
  // would only affect later requests.
  scene.ads.banner->fillOnLoad = false;
  EXPECT_FALSE(scene.Load().ShowInterstitial());
  scene.ads.banner->fillOnLoad = true;
  // The second request is the skipped one although an ad is ready now.
  EXPECT_FALSE(scene.Load().ShowInterstitial());
  EXPECT_TRUE(scene.Load().ShowInterstitial());
  EXPECT_EQ(scene.AdEvents().size(), 1u);
}

TEST(InterstitialTurns, WithAdsOffNothingShowsAndTheCountStays) {
  AdScene scene;
  for (int i = 0; i < 3; ++i)
    EXPECT_FALSE(scene.Load({.adsOn = false}).ShowInterstitial());
  // The check for ads off comes before the counting. Had the three refused requests been counted,
  // the next would be the fourth, a skipped turn, and would not show.
  EXPECT_EQ(ADManagerAccess::Count(), 0);
  EXPECT_TRUE(scene.Load().ShowInterstitial()) << "the first request of the count shows";
  EXPECT_EQ(scene.AdmobUnit(Kind::Interstitial)->shows, 1);
}

// Which networks have an ad ready, and what a request then does.
struct Readiness {
  const char* name;
  bool audience, admob, vexa;
};
// An empty event string stands for "no ad expected"; the tests look at its first character to tell
// the two apart. The time scale is 0 only in the cases where admob serves the rewarded ad.
struct RoutingCase {
  Readiness ready;
  const char* interstitialEvent;  // "" when nothing shows
  const char* rewardedEvent;
  float timeScaleAfterReward;
  friend void PrintTo(const RoutingCase& c, std::ostream* os) { *os << c.ready.name; }
};

class NetworkOrder : public ::testing::TestWithParam<RoutingCase> {
 protected:
  // The order matters: the fill setting must be in place before Load requests the units, while the
  // vexa and audience states belong to the scene just loaded and would be lost if set before it.
  // The returned broker lives until the next Load.
  ADManagerForThisGame& Ready(AdScene& scene, const Readiness& ready) {
    scene.ads.banner->fillOnLoad = ready.admob;
    ADManagerForThisGame& broker = scene.Load();
    if (ready.vexa) scene.VexaReady();
    scene.audience().isLoadedinterstitial = ready.audience;
    scene.audience().isLoadedReward = ready.audience;
    return broker;
  }
};

TEST_P(NetworkOrder, InterstitialsTakeTheFirstReadyNetworkAndSendItsEvent) {
  const RoutingCase c = GetParam();
  AdScene scene;
  ADManagerForThisGame& broker = Ready(scene, c.ready);
  const bool shown = broker.ShowInterstitial();
  EXPECT_EQ(shown, *c.interstitialEvent != '\0');
  // The whole list is compared, so a second network showing as well, or an event sent twice, fails
  // too.
  EXPECT_EQ(scene.AdEvents(), *c.interstitialEvent ? std::vector<std::string>{c.interstitialEvent}
                                                   : std::vector<std::string>{});
  const bool admobShowed = scene.AdmobUnit(Kind::Interstitial)->shows == 1;
  const bool vexaShowed =
      scene.ads.video->Shows() == std::vector<std::string>{"Interstitial_Android"};
  // When the audience network serves, its event ends with neither suffix, so both comparisons
  // demand that the other two networks, though ready, showed nothing.
  EXPECT_EQ(admobShowed, std::string(c.interstitialEvent).ends_with("admob 1"));
  EXPECT_EQ(vexaShowed, std::string(c.interstitialEvent).ends_with("vexaads 1"));
}

TEST_P(NetworkOrder, RewardedAdsTakeTheFirstReadyNetworkAndOnlyTheBannerNetworkPauses) {
  const RoutingCase c = GetParam();
  AdScene scene;
  ADManagerForThisGame& broker = Ready(scene, c.ready);
  EXPECT_EQ(broker.CanGetRewardAD(), *c.rewardedEvent != '\0');
  EXPECT_EQ(broker.IsRewardAdEnable(), broker.CanGetRewardAD());
  broker.RequestReward(1);
  EXPECT_EQ(broker.rewardIndex, 1) << "recorded whatever happens";
  EXPECT_EQ(scene.AdEvents(), *c.rewardedEvent ? std::vector<std::string>{c.rewardedEvent}
                                               : std::vector<std::string>{});
  // Checked before any frame runs: the pause is set within the request itself.
  EXPECT_EQ(Time::timeScale(), c.timeScaleAfterReward);
  const bool admobShowed = scene.ads.banner->Latest(Kind::Rewarded)->shows == 1;
  const bool vexaShowed = scene.ads.video->Shows() == std::vector<std::string>{"Rewarded_Android"};
  EXPECT_EQ(admobShowed, std::string(c.rewardedEvent).ends_with("admob 1"));
  // Rewarded events write "VexaADS" where interstitial ones write "vexaads", and ends_with
  // respects case, so the two suffixes cannot be exchanged.
  EXPECT_EQ(vexaShowed, std::string(c.rewardedEvent).ends_with("VexaADS 1"));
  // Nothing answers by itself: the next frames hand the hook no outcome.
  scene.fixture.Step(3);
  // A paused game stays paused until a notification arrives; frames alone do not bring the time
  // scale back from 0.
  EXPECT_EQ(Time::timeScale(), c.timeScaleAfterReward);
}

// Each row takes away the network that won the row before, down to none, except that "admob"
// repeats the second row's result without vexa. Together they fix the order audience, admob, vexa.
INSTANTIATE_TEST_SUITE_P(Networks, NetworkOrder,
                         ::testing::Values(RoutingCase{{"all", true, true, true},
                                                       "ad show interstitial AudienceNetwork 1",
                                                       "ad show rewarded_video AudienceNetwork 1",
                                                       1},
                                           RoutingCase{{"admob_and_vexa", false, true, true},
                                                       "ad show interstitial admob 1",
                                                       "ad show rewarded_video admob 1",
                                                       0},
                                           RoutingCase{{"admob", false, true, false},
                                                       "ad show interstitial admob 1",
                                                       "ad show rewarded_video admob 1",
                                                       0},
                                           RoutingCase{{"vexa", false, false, true},
                                                       "ad show interstitial vexaads 1",
                                                       "ad show rewarded_video VexaADS 1",
                                                       1},
                                           RoutingCase{{"none", false, false, false}, "", "", 1}),
                         [](const ::testing::TestParamInfo<RoutingCase>& info) {
                           return info.param.ready.name;
                         });

TEST(RewardedRequest, WithAdsOffTheNextFrameResumesTimeAndRecordsTheTypeWithoutAnAd) {
  AdScene scene;
  scene.ads.banner->fillOnLoad = false;
  ADManagerForThisGame& broker = scene.Load({.adsOn = false});
  EXPECT_FALSE(broker.CanGetRewardAD()) << "no network is ready, though the reward comes";
  // Time is stopped by hand, so the 1 found after the step shows that the grant resumed it and not
  // that it was running all along.
  Time::SetTimeScale(0);
  AnswerRecorder& answers = scene.RequestAnswered(2);
  EXPECT_EQ(broker.rewardType, ADManagerForThisGame::RewardType::TOOL_TONGUE);
  EXPECT_TRUE(answers.answers.empty()) << "the grant comes with the next per-frame step";
  scene.fixture.Step();
  EXPECT_EQ(Time::timeScale(), 1);
  // The type reads TOOL_TONGUE right after the request and TOOL_HAMMER after the frame, so the
  // type for index 2 is written in the per-frame step, together with the grant.
  EXPECT_EQ(broker.rewardType, ADManagerForThisGame::RewardType::TOOL_HAMMER);
  EXPECT_EQ(answers.answers, std::vector<ADManagerForThisGame::RewardAnswer>{
                                 ADManagerForThisGame::RewardAnswer::Granted});
  EXPECT_TRUE(scene.AdEvents().empty());
  EXPECT_EQ(scene.ads.banner->Latest(Kind::Rewarded)->shows, 0);
}

TEST(RewardedRequest, WithNoNetworkReadyNothingHappensAndTheAnswerSaysSo) {
  AdScene scene;
  scene.ads.banner->fillOnLoad = false;
  ADManagerForThisGame& broker = scene.Load();
  AnswerRecorder& answers = scene.RequestAnswered();
  // This answer arrives inside the request, before any frame, unlike the grant with ads off; the
  // two frames that follow must not add a second one.
  EXPECT_EQ(answers.answers, std::vector<ADManagerForThisGame::RewardAnswer>{
                                 ADManagerForThisGame::RewardAnswer::NoAd});
  EXPECT_FALSE(broker.rewardPending());
  scene.fixture.Step(2);
  EXPECT_EQ(answers.answers.size(), 1u);
  EXPECT_TRUE(scene.AdEvents().empty());
}

// A broker whose hook records the outcome it is handed each frame.
class RecordingBroker : public Behaviour<RecordingBroker, ADManager> {
 public:
  // Replaces the hook that the base step calls after gathering, and copies the flags at that
  // moment, since they hold for one frame only.
  void ProcessThisGamesReward() override {
    outcomes.push_back({isAdClosed, isRewardSuccess, isRewardFailed});
  }
  struct Outcome {
    bool closed, success, failed;
    bool operator==(const Outcome&) const = default;
  };
  std::vector<Outcome> outcomes;
};

TEST(PerFrameStep, TheHookSeesEachFlagOnceInTheFrameItWasGatheredMergedOverNetworks) {
  AdScene scene;
  scene.Load();
  auto& broker = scene.fixture.Spawn<RecordingBroker>("RecordingBroker");
  broker.admob = scene.admob();
  broker.vexaAds = scene.vexa();
  broker.audienceNetwork = scene.audience();
  // The first frame gets the broker's start over with; its outcome is then dropped so that the
  // list holds just the two frames under test.
  scene.fixture.Step();
  broker.outcomes.clear();

  // Each of the three flags is raised on a different network, yet they must come out in one
  // outcome.
  scene.admob().isADClosed = true;
  scene.vexaReward().isRewardFailed = true;
  scene.audience().isRewardSuccess = true;
  // The placeholder's failure flag is never gathered.
  scene.audience().isRewardFailed = true;
  // The game's own broker gathers too: only the recording broker is asked here.
  scene.broker().enabled = false;
  scene.fixture.Step(2);
  using Outcome = RecordingBroker::Outcome;
  // The second, all-false entry shows that the broker drops its merged flags after a frame. It
  // would also have failed set if the placeholder's flag, still true, were gathered.
  EXPECT_EQ(broker.outcomes, (std::vector<Outcome>{{true, true, true}, {false, false, false}}));
  EXPECT_FALSE(scene.admob().isADClosed);
  EXPECT_FALSE(scene.vexaReward().isRewardFailed);
  EXPECT_FALSE(scene.audience().isRewardSuccess);
  EXPECT_TRUE(scene.audience().isRewardFailed);
}

TEST(PerFrameStep, AClosedAdWithItsRewardResumesTimeInTheBaseStep) {
  AdScene scene;
  scene.Load();
  // This broker reads the same adapter and clears the flags it gathers, so left enabled it could
  // take them before the recording broker sees them.
  scene.broker().enabled = false;
  auto& broker = scene.fixture.Spawn<RecordingBroker>("RecordingBroker");
  broker.admob = scene.admob();
  scene.fixture.Step();
  struct Case {
    bool closed, success;
    float timeScale;
  };
  // Resuming needs both flags in the same frame. The second case leaves a close and the third
  // brings a reward; as flags last one frame, they must not add up to a resume.
  for (const Case c : {Case{true, true, 1}, Case{true, false, 0}, Case{false, true, 0}}) {
    // Stopped again for each case, because the first one leaves the scale at 1.
    Time::SetTimeScale(0);
    scene.admob().isADClosed = c.closed;
    scene.admob().isRewardSuccess = c.success;
    scene.fixture.Step();
    EXPECT_EQ(Time::timeScale(), c.timeScale) << c.closed << c.success;
  }
}

TEST(BannerAtStart, TheBaseBrokerHidesTheBannerAndThisGamesLeavesIt) {
  for (const bool base : {true, false}) {
    AdScene scene;  // the banner network requests its banner from the first scene on
    scene.Load();
    scene.admob().ShowBanner();
    const std::shared_ptr<FakeAdUnit> banner = scene.AdmobUnit(Kind::Banner);
    // The banner must be seen visible first, otherwise finding it hidden later would prove nothing
    // about the broker.
    ASSERT_TRUE(banner && banner->visible);
    // The adapter is assigned after the spawn but before the step, in time for the broker's start,
    // which acts on the banner in that first frame.
    if (base)
      scene.fixture.Spawn<ADManager>("BaseBroker").admob = scene.admob();
    else
      scene.fixture.Spawn<ADManagerForThisGame>("GameBroker").admob = scene.admob();
    scene.fixture.Step();
    EXPECT_EQ(banner->visible, !base) << (base ? "base broker" : "this game's broker");
  }
}

}  // namespace
}  // namespace paw
