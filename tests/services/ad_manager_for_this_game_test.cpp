// This game's broker: a rewarded request is answered once however its ad ends (watched,
// closed early, not shown, never answered), with duplicated, late and missing notifications
// from either network, and the time scale is back at 1 after every ending; a notification
// that arrives after the scene was reloaded touches nothing.
#include "services/ad_manager_for_this_game.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/services/ad_scene.h"

namespace paw {
namespace {

using Answer = ADManagerForThisGame::RewardAnswer;
using Kind = FakeAdUnit::Kind;

// One way a rewarded ad can end: what its SDK does after the show, frame by frame.
struct Ending {
  const char* name;
  bool bannerNetwork;  // the banner network serves it (and pauses the game), else the video one
  std::vector<std::function<void(AdScene&)>> frames;  // one entry per frame: what arrives in it
  std::vector<Answer> answers;
  friend void PrintTo(const Ending& e, std::ostream* os) { *os << e.name; }
};

void Earned(AdScene& s) {
  s.ads.banner->Latest(Kind::Rewarded)->FireEarned();
}
void Closed(AdScene& s) {
  s.ads.banner->Latest(Kind::Rewarded)->FireClosed();
}
// The rewarded unit that showed: a close requests a new one, which must not answer for it.
std::shared_ptr<FakeAdUnit> Shown(AdScene& s) {
  for (const auto& unit : s.ads.banner->Units())
    if (unit->kind == Kind::Rewarded && unit->shows > 0) return unit;
  return nullptr;
}
void ShownEarned(AdScene& s) {
  Shown(s)->FireEarned();
}
void ShownClosed(AdScene& s) {
  Shown(s)->FireClosed();
}
void NotShown(AdScene& s) {
  Shown(s)->FireFailedToShow();
}
void Completed(AdScene& s) {
  s.ads.video->ShowComplete("Rewarded_Android", VideoAdsShowCompletionState::COMPLETED);
}
void Skipped(AdScene& s) {
  s.ads.video->ShowComplete("Rewarded_Android", VideoAdsShowCompletionState::SKIPPED);
}
void VideoNotShown(AdScene& s) {
  s.ads.video->FailShow("Rewarded_Android", VideoAdsShowError::VIDEO_PLAYER_ERROR, "broken");
}
void Nothing(AdScene&) {}

class RewardEndings : public ::testing::TestWithParam<Ending> {};

TEST_P(RewardEndings, TheRequestIsAnsweredOnceAndTimeRunsAgain) {
  const Ending& c = GetParam();
  AdScene scene(/*rewardedInFirstScene=*/c.bannerNetwork);
  ADManagerForThisGame& broker = scene.Load({.answerSeconds = 2});
  scene.VexaReady();
  AnswerRecorder& answers = scene.RequestAnswered();
  ASSERT_TRUE(broker.rewardPending());
  EXPECT_EQ(Time::timeScale(), c.bannerNetwork ? 0 : 1);
  for (const auto& arrives : c.frames) {
    arrives(scene);
    scene.fixture.Step();
  }
  // Long past the answer time: nothing more comes.
  scene.fixture.Simulate(3);
  EXPECT_EQ(answers.answers, c.answers);
  EXPECT_FALSE(broker.rewardPending());
  EXPECT_EQ(Time::timeScale(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, RewardEndings,
    ::testing::Values(
        Ending{
            "BannerWatched", true, {[](AdScene& s) { Earned(s), Closed(s); }}, {Answer::Granted}},
        Ending{
            "BannerEarnedThenClosedNextFrame", true, {ShownEarned, ShownClosed}, {Answer::Granted}},
        Ending{"BannerRewardTwice",
               true,
               {[](AdScene& s) { ShownEarned(s), ShownEarned(s); }, ShownEarned, ShownClosed,
                ShownEarned},
               {Answer::Granted}},
        Ending{"BannerClosedEarly", true, {ShownClosed}, {Answer::NotWatched}},
        Ending{"BannerClosedTwice", true, {ShownClosed, ShownClosed}, {Answer::NotWatched}},
        Ending{"BannerNotShown", true, {NotShown}, {Answer::NotWatched}},
        Ending{"BannerNeverAnswers", true, {Nothing}, {Answer::NoAnswer}},
        Ending{"VideoCompleted", false, {Completed}, {Answer::Granted}},
        Ending{"VideoCompletedTwice", false, {Completed, Completed}, {Answer::Granted}},
        Ending{"VideoSkipped", false, {Skipped}, {Answer::NotWatched}},
        Ending{"VideoNotShown", false, {VideoNotShown}, {Answer::NotWatched}},
        Ending{"VideoNeverAnswers", false, {Nothing}, {Answer::NoAnswer}}),
    [](const ::testing::TestParamInfo<Ending>& info) { return info.param.name; });

// The banner network's ad holds the game paused for itself only: a pause of the player's or
// a window away stays held when it closes, whatever the order.
enum class Move { Pause, AdStarts, AdCloses, FocusLost, FocusBack, Resume };
struct PauseOrder {
  const char* name;
  std::vector<Move> moves;
  std::vector<float> scales;  // the time scale after each move's frame
  friend void PrintTo(const PauseOrder& o, std::ostream* os) { *os << o.name; }
};

class PauseOrders : public ::testing::TestWithParam<PauseOrder> {};

TEST_P(PauseOrders, TheAdLetsGoOfItsOwnPauseOnly) {
  AdScene scene(/*rewardedInFirstScene=*/true);
  scene.Load();
  std::vector<float> scales;
  for (const Move move : GetParam().moves) {
    switch (move) {
      case Move::Pause:
        Time::HoldPause(PauseHolder::Player, true);
        break;
      case Move::Resume:
        Time::HoldPause(PauseHolder::Player, false);
        break;
      case Move::AdStarts:
        scene.RequestAnswered();
        break;
      case Move::AdCloses:
        ShownEarned(scene);
        ShownClosed(scene);
        break;
      case Move::FocusLost:
        scene.fixture.runtime().PostFocus(false);
        break;
      case Move::FocusBack:
        scene.fixture.runtime().PostFocus(true);
        break;
    }
    scene.fixture.Step();
    scales.push_back(Time::timeScale());
  }
  EXPECT_EQ(scales, GetParam().scales);
}

using M = Move;
INSTANTIATE_TEST_SUITE_P(
    Orders, PauseOrders,
    ::testing::Values(PauseOrder{"AdAlone", {M::AdStarts, M::AdCloses}, {0, 1}},
                      PauseOrder{"AdClosesUnderThePlayersPause",
                                 {M::Pause, M::AdStarts, M::AdCloses, M::Resume},
                                 {0, 0, 0, 1}},
                      PauseOrder{"PlayerPausesDuringTheAd",
                                 {M::AdStarts, M::Pause, M::AdCloses, M::Resume},
                                 {0, 0, 0, 1}},
                      PauseOrder{"PlayerResumesBeforeTheAdCloses",
                                 {M::Pause, M::AdStarts, M::Resume, M::AdCloses},
                                 {0, 0, 0, 1}},
                      PauseOrder{"AdClosesWhileTheWindowIsAway",
                                 {M::AdStarts, M::FocusLost, M::AdCloses, M::FocusBack},
                                 {0, 0, 0, 1}},
                      PauseOrder{"WindowBackBeforeTheAdCloses",
                                 {M::AdStarts, M::FocusLost, M::FocusBack, M::AdCloses},
                                 {0, 0, 0, 1}},
                      PauseOrder{"AllThree",
                                 {M::Pause, M::AdStarts, M::FocusLost, M::AdCloses, M::FocusBack,
                                  M::Resume},
                                 {0, 0, 0, 0, 0, 1}}),
    [](const ::testing::TestParamInfo<PauseOrder>& info) { return info.param.name; });

TEST(LateRewards, ARewardAfterTheRequestWasGivenUpGrantsNothing) {
  AdScene scene;
  ADManagerForThisGame& broker = scene.Load({.answerSeconds = 1});
  AnswerRecorder& answers = scene.RequestAnswered();
  scene.fixture.Simulate(1.5f);
  ASSERT_EQ(answers.answers, std::vector<Answer>{Answer::NoAnswer});
  EXPECT_EQ(Time::timeScale(), 1);
  ShownEarned(scene);
  ShownClosed(scene);
  scene.fixture.Step(2);
  EXPECT_EQ(answers.answers, std::vector<Answer>{Answer::NoAnswer});
  EXPECT_FALSE(broker.rewardPending());
}

TEST(LateRewards, ANotificationOfAnotherNetworkOrAnEarlierAdDoesNotAnswerTheRequest) {
  AdScene scene(/*rewardedInFirstScene=*/false);
  scene.Load();
  scene.VexaReady();
  // An interstitial of the banner network closes while the video network's rewarded ad plays.
  scene.broker().ShowInterstitial();
  AnswerRecorder& answers = scene.RequestAnswered();
  scene.ads.banner->Latest(Kind::Interstitial)->FireClosed();
  scene.fixture.Step();
  EXPECT_TRUE(answers.answers.empty());
  Completed(scene);
  scene.fixture.Step();
  EXPECT_EQ(answers.answers, std::vector<Answer>{Answer::Granted});
}

TEST(LateRewards, ANotificationAfterTheSceneWasReloadedTouchesNothing) {
  AdScene scene;
  scene.Load();
  scene.VexaReady();
  AnswerRecorder& first = scene.RequestAnswered();
  const Ref<AnswerRecorder> firstAnswers = first;
  const std::shared_ptr<FakeAdUnit> playing = Shown(scene);
  ASSERT_TRUE(playing);
  ADManagerForThisGame& reloaded = scene.Load();
  ASSERT_FALSE(firstAnswers) << "the reload ended the old scene";
  playing->FireEarned();
  playing->FireClosed();
  scene.ads.video->ShowComplete("Rewarded_Android", VideoAdsShowCompletionState::COMPLETED);
  scene.fixture.Step(2);
  EXPECT_FALSE(reloaded.rewardPending());
  EXPECT_FALSE(scene.admob().isADClosed);
  EXPECT_FALSE(scene.admob().isRewardSuccess);
  // The new scene's own request is answered by its own ad only.
  AnswerRecorder& second = scene.RequestAnswered();
  const std::shared_ptr<FakeAdUnit> own = scene.ads.banner->Latest(Kind::Rewarded);
  ASSERT_NE(own, playing);
  ASSERT_EQ(own->shows, 1);
  playing->FireEarned();
  playing->FireClosed();
  scene.fixture.Step();
  EXPECT_TRUE(second.answers.empty()) << "the old unit's notices are not the new request's";
  own->FireEarned();
  own->FireClosed();
  scene.fixture.Step();
  EXPECT_EQ(second.answers, std::vector<Answer>{Answer::Granted});
}

TEST(PendingRequests, ASecondRequestWhileOneWaitsIsRefusedAndShowsNothing) {
  AdScene scene;
  ADManagerForThisGame& broker = scene.Load();
  scene.VexaReady();
  AnswerRecorder& answers = scene.RequestAnswered();
  auto& second = scene.fixture.Spawn<AnswerRecorder>("Second");
  EXPECT_FALSE(broker.RequestReward(0, BindTo(second, &AnswerRecorder::Record)));
  EXPECT_EQ(scene.AdEvents().size(), 1u);
  ShownEarned(scene);
  ShownClosed(scene);
  scene.fixture.Step();
  EXPECT_EQ(answers.answers, std::vector<Answer>{Answer::Granted});
  EXPECT_TRUE(second.answers.empty());
}

}  // namespace
}  // namespace paw
