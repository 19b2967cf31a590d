// The desktop review flow: requests answer with the configured error or a ticket; a launch
// shows "Enjoying Pawstrike?" through the window's presenter, or answers by itself headless.
#include "backends/sim/sim_review.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/support/scene_fixture.h"

namespace paw {
namespace {

class SimReviewTest : public ::testing::Test {
 protected:
  // Checks on the way that the answer is not given inside the call but arrives within two steps of
  // the fixture. The callback writes to a local, so the answer must come before this returns.
  ReviewFlowResult Request(IReviewClient& client) {
    std::optional<ReviewFlowResult> answer;
    client.RequestReviewFlow([&](const ReviewFlowResult& r) { answer = r; });
    EXPECT_FALSE(answer);
    fixture_.Step(2);
    EXPECT_TRUE(answer);
    // The fallback lets a test with no answer fail on its expectations instead of reading an empty
    // optional.
    return answer.value_or(ReviewFlowResult{ReviewErrorCode::InvalidRequest, {}});
  }
  SceneFixture fixture_;
};

TEST_F(SimReviewTest, ARequestAnswersWithTheConfiguredErrorOrAFreshTicket) {
  for (ReviewErrorCode error : {ReviewErrorCode::NoError, ReviewErrorCode::PlayStoreNotFound,
                                ReviewErrorCode::ErrorRequestingFlow}) {
    SimReview review({error, SimReview::Answer::Dismissed, 2});
    auto client = review.CreateClient();
    const ReviewFlowResult first = Request(*client);
    EXPECT_EQ(first.error, error);
    if (error == ReviewErrorCode::NoError) {
      // Asking the same client twice must give two different tickets, since each is good for one
      // launch.
      EXPECT_NE(first.info.ticket, Request(*client).info.ticket);
    }
  }
}

TEST_F(SimReviewTest, HeadlessTheLaunchAnswersByItselfAndATicketIsGoodForOneLaunch) {
  SimReview review({ReviewErrorCode::NoError, SimReview::Answer::Rated, 2});
  auto client = review.CreateClient();
  const ReviewInfo info = Request(*client).info;
  int completed = 0;
  client->LaunchReviewFlow(info, [&] { ++completed; });
  // The 2 in the options is the wait in steps: one step leaves the launch open, the second
  // completes it and counts the configured Rated answer.
  fixture_.Step(1);
  EXPECT_EQ(completed, 0);
  fixture_.Step(1);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(review.shownCount(), 1);
  EXPECT_EQ(review.ratedCount(), 1);

  client->LaunchReviewFlow(info, [&] { ++completed; });
  fixture_.Step(1);
  EXPECT_EQ(completed, 2) << "a used ticket ends the flow at once";
  EXPECT_EQ(review.shownCount(), 1) << "and shows nothing";
}

TEST_F(SimReviewTest, WithAWindowThePresenterShowsTheQuestionAndTheAnswerEndsTheFlow) {
  // Rated is configured on purpose: with a presenter the player's Dismissed must count instead, so
  // ratedCount() stays 0.
  SimReview review({ReviewErrorCode::NoError, SimReview::Answer::Rated, 2});
  std::string asked;
  std::function<void(SimReview::Answer)> answer;
  review.SetPresenter([&](std::string_view question, std::function<void(SimReview::Answer)> a) {
    asked = question;
    // Keeping the callback lets the test choose when the player answers.
    answer = std::move(a);
  });
  auto client = review.CreateClient();
  const ReviewInfo info = Request(*client).info;
  bool completed = false;
  client->LaunchReviewFlow(info, [&] { completed = true; });
  EXPECT_EQ(asked, "Enjoying Pawstrike?");
  // Ten steps are well past the configured two, so a headless answer would have shown by now.
  fixture_.Step(10);
  EXPECT_FALSE(completed) << "the dialog waits for the player";
  answer(SimReview::Answer::Dismissed);
  EXPECT_FALSE(completed) << "the answer reaches the game through the queue";
  fixture_.Step();
  EXPECT_TRUE(completed);
  EXPECT_EQ(review.shownCount(), 1);
  EXPECT_EQ(review.ratedCount(), 0);
}

TEST_F(SimReviewTest, AnAnswerAfterTheServiceIsGoneStillCompletes) {
  std::optional<ReviewFlowResult> answer;
  {
    // Both the service and its temporary client are gone before the first step, so the pending
    // request has to complete without them, and with an error.
    SimReview review({});
    review.CreateClient()->RequestReviewFlow([&](const ReviewFlowResult& r) { answer = r; });
  }
  fixture_.Step(5);
  ASSERT_TRUE(answer);
  EXPECT_FALSE(answer->ok());
}

}  // namespace
}  // namespace paw
