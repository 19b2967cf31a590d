// The review prompt: its saved countdown with the flush at every call, the prompt schedule,
// and the review routine that requests the flow and launches it unless the request failed.
#include "services/orvo_google_review.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <vector>

#include "tests/support/fake_services.h"
#include "tests/support/scene_fixture.h"

namespace paw {
namespace {

class OrvoGoogleReviewTest : public ::testing::Test {
 protected:
  /// A started review prompt.
  OrvoGoogleReview& Started() {
    // A second call in one test adds another prompt over the same store, which serves as a later
    // start with the values saved before.
    auto& review = fixture_.Spawn<OrvoGoogleReview>("GoogleReview");
    fixture_.Step();
    return review;
  }
  MemoryStore& store() { return fixture_.store(); }
  SceneFixture fixture_;
  FakeServices services_;
};

TEST_F(OrvoGoogleReviewTest, StartWritesTheCountdownOnlyWhenItIsMissing) {
  Started();
  // With the key missing, the start writes 4. The prompt count is not written until the first
  // prompt.
  EXPECT_EQ(store().GetInt("GoogleRateDone"), 4);
  EXPECT_FALSE(store().HasKey("GoogleRateShowCount"));
  store().SetInt("GoogleRateDone", 7);
  Started();
  EXPECT_EQ(store().GetInt("GoogleRateDone"), 7);
}

// The countdown loses one per call and prompts at zero; the next interval is ten times the number
// of prompts so far. So 4 is followed by 4 + 10 = 14, 14 + 20 = 34, 34 + 30 = 64 and 64 + 40 =
// 104.
TEST_F(OrvoGoogleReviewTest, PromptsFallOnStageEnds4_14_34_64_104AndEveryCallIsFlushed) {
  OrvoGoogleReview& review = Started();
  std::vector<int> prompts;
  for (int stageEnd = 1; stageEnd <= 104; ++stageEnd) {
    // Exactly one save per call is expected, on the calls that prompt as well as on those that
    // just count down.
    const int saves = store().saveCount();
    if (review.ShowInAppReview()) prompts.push_back(stageEnd);
    ASSERT_EQ(store().saveCount(), saves + 1) << "stage end " << stageEnd;
    if (stageEnd == 4) {
      EXPECT_EQ(store().GetInt("GoogleRateShowCount"), 1);
      EXPECT_EQ(store().GetInt("GoogleRateDone"), 10);
    }
    if (stageEnd == 14) {
      EXPECT_EQ(store().GetInt("GoogleRateShowCount"), 2);
      EXPECT_EQ(store().GetInt("GoogleRateDone"), 20);
    }
    fixture_.Step(3);  // let each flow finish
  }
  EXPECT_EQ(prompts, (std::vector<int>{4, 14, 34, 64, 104}));
  // One client is made per prompt, so the 99 calls that do not prompt must create none.
  EXPECT_EQ(services_.review->clientsCreated, 5);
  EXPECT_EQ(services_.review->launchesCompleted, 5);
}

TEST_F(OrvoGoogleReviewTest, TheDecrementIsFlushedBeforeAnythingElseIsWritten) {
  OrvoGoogleReview& review = Started();
  // The start's own write of the countdown is flushed first, so that whatever is pending later
  // comes from the call under test.
  store().Save();
  review.ShowInAppReview();
  EXPECT_EQ(store().pendingCount(), 0u);
  // With 1 left, the next call reaches zero. It flushes the decrement and then writes the prompt
  // count and the new interval, which makes the two pending entries.
  store().SetInt("GoogleRateDone", 1);
  store().Save();
  review.ShowInAppReview();
  // The prompt count and the next interval reach the disk with the next flush.
  EXPECT_EQ(store().pendingCount(), 2u);
}

struct FlowCase {
  const char* what;
  ReviewErrorCode requestError;
  std::vector<std::uint64_t> launched;
};
void PrintTo(const FlowCase& c, std::ostream* os) {
  *os << c.what;
}

class ReviewFlowTest : public OrvoGoogleReviewTest,
                       public ::testing::WithParamInterface<FlowCase> {};

TEST_P(ReviewFlowTest, TheFlowIsLaunchedWithTheRequestsResultUnlessTheRequestFailed) {
  const FlowCase c = GetParam();
  // A failed request carries ticket 0 and a good one 31. A launch made in spite of the failure
  // would therefore show up as a ticket in the list, which must be empty.
  services_.review->requestAnswer = {
      c.requestError, ReviewInfo{c.requestError == ReviewErrorCode::NoError ? 31u : 0u}};
  // Set before the start, which keeps an existing value, so the very first call prompts.
  store().SetInt("GoogleRateDone", 1);
  OrvoGoogleReview& review = Started();
  ASSERT_TRUE(review.ShowInAppReview());
  EXPECT_EQ(services_.review->requests, 1) << "the routine's first step runs at once";
  EXPECT_TRUE(services_.review->launchedTickets.empty());
  fixture_.Step(3);
  EXPECT_EQ(services_.review->launchedTickets, c.launched) << c.what;
  EXPECT_EQ(services_.review->clientsCreated, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, ReviewFlowTest,
    ::testing::Values(FlowCase{"success", ReviewErrorCode::NoError, {31}},
                      FlowCase{"store not found", ReviewErrorCode::PlayStoreNotFound, {}},
                      FlowCase{"error requesting", ReviewErrorCode::ErrorRequestingFlow, {}}),
    [](const ::testing::TestParamInfo<FlowCase>& info) {
      std::string name = info.param.what;
      // GoogleTest allows no spaces in the names of parameterised tests, so "store not found"
      // becomes "store_not_found".
      std::replace(name.begin(), name.end(), ' ', '_');
      return name;
    });

TEST_F(OrvoGoogleReviewTest, TheRoutineWaitsForTheRequestAndDiesWithTheScene) {
  // The fake keeps the request open until CompleteRequests(), so the routine stays at its wait
  // however many frames pass.
  services_.review->holdRequests = true;
  store().SetInt("GoogleRateDone", 1);
  OrvoGoogleReview& review = Started();
  review.ShowInAppReview();
  fixture_.Step(5);
  EXPECT_TRUE(services_.review->launchedTickets.empty()) << "no launch before the request ends";

  // The next stage's load ends the routine; the request's late answer must find nothing to do.
  fixture_.LoadScene("Next", [] {});
  // The answer arrives when the scene that asked is gone. `review` no longer refers to a live
  // object here, so the checks go through the fake service.
  services_.review->CompleteRequests();
  fixture_.Step(3);
  EXPECT_TRUE(services_.review->launchedTickets.empty());
}

TEST_F(OrvoGoogleReviewTest, WithoutAStoreThePromptStillCountsAndNothingIsRequested) {
  // This takes away the fake that the fixture installed, before the prompt starts.
  Services::Set<IReview>(nullptr);
  store().SetInt("GoogleRateDone", 1);
  OrvoGoogleReview& review = Started();
  // The result tells that the countdown ran out, not that a review flow was launched, so it is
  // true even here. The next interval, 10, is stored as usual.
  EXPECT_TRUE(review.ShowInAppReview());
  fixture_.Step(2);
  EXPECT_EQ(review.reviewClient(), nullptr);
  EXPECT_EQ(store().GetInt("GoogleRateDone"), 10);
}

}  // namespace
}  // namespace paw
