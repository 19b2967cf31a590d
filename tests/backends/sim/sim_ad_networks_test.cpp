// The simulated ad networks: loads that complete after their time and fill at the rate,
// reproducible from the seed; callbacks from an SDK thread, all handed over by the end of the
// clock's step in lockstep; the ad on screen with its length, the headless skip and the
// player's close; one ad at a time; and the failure switches.
#include "backends/sim/sim_ad_networks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "backends/sim/sim_banner_ads.h"
#include "backends/sim/sim_video_ads.h"
#include "tests/support/scene_fixture.h"
#include "tests/support/sim_ads.h"

namespace paw {
namespace {

using Options = SimAdNetworks::Options;

/// Loads `count` interstitials one after another and says which filled.
std::vector<bool> Fills(Options options, int count) {
  // The load time equals the step in the loop below, so one Advance completes each load. The
  // options are a copy, so the caller's stay as they were.
  options.loadSeconds = 0.1;
  SimAdNetworks networks(options);
  // The shared pointer has a deleter that does nothing, because the networks live on the stack.
  // They are declared before the SDK and so outlive it.
  SimBannerAds sdk(std::shared_ptr<SimAdNetworks>(&networks, [](SimAdNetworks*) {}));
  std::vector<bool> filled;
  for (int i = 0; i < count; ++i) {
    // Each round uses a new unit, so the answer read below belongs to this load alone.
    auto unit = sdk.CreateInterstitial("unit");
    unit->LoadAd({});
    networks.Advance(0.1);
    filled.push_back(unit->IsLoaded());
  }
  return filled;
}

TEST(SimAdNetworks, FillsAreReproducibleFromTheSeedAndFollowTheRate) {
  Options options;
  options.fillRate = 0.5f;
  options.seed = 7;
  const std::vector<bool> first = Fills(options, 200);
  // Each call builds its own networks from the same seed, so the two runs of 200 must agree load
  // by load, not just in their totals.
  EXPECT_EQ(Fills(options, 200), first);
  options.seed = 8;
  EXPECT_NE(Fills(options, 200), first);
  const auto filled = std::count(first.begin(), first.end(), true);
  // At a rate of one half, 100 of 200 loads are expected to fill, with a standard deviation of
  // about 7. The band of 30 either way is wide enough for a fair draw and still catches a rate
  // that is ignored.
  EXPECT_GT(filled, 70);
  EXPECT_LT(filled, 130);
  for (const float rate : {0.0f, 1.0f}) {
    options.fillRate = rate;
    const std::vector<bool> all = Fills(options, 50);
    // The comparison picks the value to count: true at rate 1 and false at rate 0. In both cases
    // all 50 loads must match it.
    EXPECT_EQ(std::count(all.begin(), all.end(), rate == 1.0f), 50) << rate;
  }
}

TEST(SimAdNetworks, ALoadCompletesOnceItsTimeHasPassedAndCallsBackFromAnSdkThread) {
  Options options = SimAds::Quick();
  options.loadSeconds = 1;
  SimAdNetworks networks(options);
  SimBannerAds sdk(std::shared_ptr<SimAdNetworks>(&networks, [](SimAdNetworks*) {}));
  auto unit = sdk.CreateRewardedAd("unit");
  std::atomic<int> failures{0};
  // A plain variable is enough: the handler writes it before setting the atomic flag, and the test
  // reads it only after seeing that flag set.
  std::thread::id caller;
  std::atomic<bool> called{false};
  unit->OnAdFailedToLoad([&](const AdError&) { ++failures; });
  // A plain handler, not bound to a component: the SDK calls it on its own thread.
  auto interstitial = sdk.CreateInterstitial("other");
  interstitial->OnAdLoaded([&] {
    caller = std::this_thread::get_id();
    called = true;
  });
  unit->LoadAd({});
  interstitial->LoadAd({});
  // The loads take 1 second, so at 0.9 neither may be finished; the next 0.1 brings them exactly
  // to their time.
  networks.Advance(0.9);
  EXPECT_FALSE(unit->IsLoaded());
  EXPECT_FALSE(called);
  networks.Advance(0.1);
  EXPECT_TRUE(unit->IsLoaded());
  // In lockstep every callback has run by the end of the step.
  ASSERT_TRUE(called);
  EXPECT_NE(caller, std::this_thread::get_id());
  // Two loads finished in that step, yet only one SDK thread may be recorded.
  EXPECT_EQ(networks.sdkThreadIds().size(), 1u);
  EXPECT_EQ(failures, 0);
}

// One way for a rewarded ad to end. Times are in seconds of simulated time since the ad was shown.
struct ShowCase {
  const char* name;
  bool skip, interactive;
  double closeAt;  // < 0: the player does not close it
  double endsAt;
  bool completed;
  // GoogleTest finds this by argument lookup and prints the case's name in messages instead of its
  // raw bytes.
  friend void PrintTo(const ShowCase& c, std::ostream* os) { *os << c.name; }
};

class SimAdShow : public ::testing::TestWithParam<ShowCase> {};

TEST_P(SimAdShow, TheAdOnScreenEndsAfterItsLengthWhenSkippedOrWhenClosed) {
  const ShowCase& c = GetParam();
  SceneFixture fixture;  // the callbacks reach nothing but need a main-thread queue
  Options options = SimAds::Quick();
  options.skip = c.skip;
  // The ad runs 4 seconds and may be closed after 1, so an ending at 4 means watched through and
  // an ending at 1 means the headless skip.
  options.rewardedSeconds = 4;
  options.closeAfterSeconds = 1;
  SimAds sim(options);
  sim.networks->SetInteractive(c.interactive);
  auto unit = sim.banner->CreateRewardedAd("unit");
  unit->LoadAd({});
  sim.networks->Advance(0.2);
  ASSERT_TRUE(unit->IsLoaded());
  unit->Show();
  ASSERT_TRUE(sim.networks->showing());
  EXPECT_EQ(sim.networks->showing()->network, "Admob");
  EXPECT_FALSE(sim.networks->CloseShowing()) << "not before it may be closed";
  double t = 0;
  // The limit of 10 seconds turns an ad that never ends into a failed comparison of times rather
  // than an endless loop.
  while (sim.networks->showing() && t < 10) {
    // The close is tried before the clock moves, and the step that follows is still counted. A
    // close at 2 therefore ends the loop at 2.25.
    if (c.closeAt >= 0 && t >= c.closeAt) {
      EXPECT_TRUE(sim.networks->CloseShowing());
    }
    sim.networks->Advance(0.25);
    t += 0.25;
  }
  // Steps of 0.25 add up exactly in binary, so the end time can be compared without a tolerance.
  EXPECT_DOUBLE_EQ(t, c.endsAt);
  EXPECT_EQ(sim.With("close"),
            std::vector<std::string>{std::string("admob rewarded close ") +
                                     (c.completed ? "completed" : "skipped") + " unit"});
  // The reward depends on watching to the end: a skipped or closed ad must earn none.
  EXPECT_EQ(sim.With("reward earned").size(), c.completed ? 1u : 0u);
  EXPECT_FALSE(unit->IsLoaded()) << "a unit shows once";
}

// The second and third cases differ only in whether a player is present: the skip ends the ad at 1
// second without one, and with one the ad runs its full 4.
INSTANTIATE_TEST_SUITE_P(
    Endings, SimAdShow,
    ::testing::Values(ShowCase{"Watched", false, false, -1, 4, true},
                      ShowCase{"HeadlessSkip", true, false, -1, 1, false},
                      ShowCase{"NoSkipWithAPlayer", true, true, -1, 4, true},
                      ShowCase{"ClosedByThePlayer", false, true, 2, 2.25, false},
                      // The first moment a close is allowed: exactly at the close delay.
                      ShowCase{"ClosedExactlyAtItsCloseDelay", false, true, 1, 1.25, false}),
    [](const ::testing::TestParamInfo<ShowCase>& info) { return info.param.name; });

TEST(SimAdNetworks, OneAdIsOnScreenAtATime) {
  SceneFixture fixture;
  SimAds sim;
  auto first = sim.banner->CreateInterstitial("first");
  auto second = sim.banner->CreateRewardedAd("second");
  first->LoadAd({});
  second->LoadAd({});
  sim.networks->Advance(0.2);
  first->Show();
  // The clock has not moved since the first ad was shown, so it is still on screen and the second,
  // though loaded, must be refused.
  second->Show();
  EXPECT_EQ(sim.With("show"),
            (std::vector<std::string>{"admob interstitial show started first",
                                      "admob rewarded show already_showing second"}));
  // The limit holds across networks too. The two steps here take 0.4 seconds in all, and the
  // interstitial from the other network must still be up when the video ad is shown.
  sim.video->Initialize("game", false, true, nullptr);
  sim.networks->Advance(0.2);
  sim.video->Load("Rewarded_Android", nullptr);
  sim.networks->Advance(0.2);
  sim.video->Show("Rewarded_Android", nullptr);
  EXPECT_EQ(sim.With("vexaads rewarded show"),
            std::vector<std::string>{"vexaads rewarded show already_showing Rewarded_Android"});
}

struct SwitchCase {
  const char* name;
  bool initFails, loadFails, showFails;
  // The complete event log in order, so an extra, missing or swapped event fails the case.
  std::vector<std::string> events;
  friend void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }
};

class SimAdSwitches : public ::testing::TestWithParam<SwitchCase> {};

// Walks both networks through initialising, loading and showing with the same calls in every case;
// only the switches differ. The calls go on after a failure, which shows what each later step
// reports.
TEST_P(SimAdSwitches, EachFailureSwitchFailsItsStep) {
  const SwitchCase& c = GetParam();
  SceneFixture fixture;
  Options options = SimAds::Quick();
  options.initFails = c.initFails;
  options.loadFails = c.loadFails;
  options.showFails = c.showFails;
  SimAds sim(options);
  sim.banner->Initialize([](const AdapterStatusMap&) {});
  sim.video->Initialize("game", false, true, nullptr);
  // Lets both initialisations finish before anything is loaded.
  sim.networks->Advance(0.1);
  auto unit = sim.banner->CreateInterstitial("banner-unit");
  unit->LoadAd({});
  sim.video->Load("Rewarded_Android", nullptr);
  sim.networks->Advance(0.2);
  unit->Show();
  // Gives the interstitial time to end; if it were still up, the video ad would be refused as
  // already showing.
  sim.networks->Advance(1);
  sim.video->Show("Rewarded_Android", nullptr);
  // Long enough for the rewarded ad to finish, so that its close and reward reach the log.
  sim.networks->Advance(2);
  EXPECT_EQ(sim.events, c.events);
}

// A failure carries forward. When initialising fails, requests are still logged but both loads
// fail, and showing then reports not ready. In that case the video load fails ahead of the
// interstitial's although it was requested later, so the order of those two lines matters. When
// only showing fails, the loads fill as usual but no close or reward follows.
INSTANTIATE_TEST_SUITE_P(
    Switches, SimAdSwitches,
    ::testing::Values(SwitchCase{"None",
                                 false,
                                 false,
                                 false,
                                 {"admob sdk init ok", "vexaads sdk init ok",
                                  "admob interstitial request sent banner-unit",
                                  "vexaads rewarded request sent Rewarded_Android",
                                  "admob interstitial load filled banner-unit",
                                  "vexaads rewarded load filled Rewarded_Android",
                                  "admob interstitial show started banner-unit",
                                  "admob interstitial close completed banner-unit",
                                  "vexaads rewarded show started Rewarded_Android",
                                  "vexaads rewarded close completed Rewarded_Android",
                                  "vexaads rewarded reward earned Rewarded_Android"}},
                      SwitchCase{"InitFails",
                                 true,
                                 false,
                                 false,
                                 {"admob sdk init failed", "vexaads sdk init failed",
                                  "admob interstitial request sent banner-unit",
                                  "vexaads rewarded request sent Rewarded_Android",
                                  "vexaads rewarded load failed Rewarded_Android",
                                  "admob interstitial load failed banner-unit",
                                  "admob interstitial show not_ready banner-unit",
                                  "vexaads rewarded show not_ready Rewarded_Android"}},
                      SwitchCase{"LoadFails",
                                 false,
                                 true,
                                 false,
                                 {"admob sdk init ok", "vexaads sdk init ok",
                                  "admob interstitial request sent banner-unit",
                                  "vexaads rewarded request sent Rewarded_Android",
                                  "admob interstitial load failed banner-unit",
                                  "vexaads rewarded load failed Rewarded_Android",
                                  "admob interstitial show not_ready banner-unit",
                                  "vexaads rewarded show not_ready Rewarded_Android"}},
                      SwitchCase{"ShowFails",
                                 false,
                                 false,
                                 true,
                                 {"admob sdk init ok", "vexaads sdk init ok",
                                  "admob interstitial request sent banner-unit",
                                  "vexaads rewarded request sent Rewarded_Android",
                                  "admob interstitial load filled banner-unit",
                                  "vexaads rewarded load filled Rewarded_Android",
                                  "admob interstitial show failed banner-unit",
                                  "vexaads rewarded show failed Rewarded_Android"}}),
    [](const ::testing::TestParamInfo<SwitchCase>& info) { return info.param.name; });

}  // namespace
}  // namespace paw
