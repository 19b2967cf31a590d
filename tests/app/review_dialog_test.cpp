// The window's review prompt: each button gives its answer once, the dialog survives a scene
// load while it waits, and it goes away once answered.
#include "app/review_dialog.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/ui.h"
#include "tests/support/scene_fixture.h"

namespace paw {
namespace {

struct ButtonCase {
  const char* button;
  SimReview::Answer expected;
};

class ReviewDialogTest : public ::testing::TestWithParam<ButtonCase> {
 protected:
  SceneFixture fixture_;
};

TEST_P(ReviewDialogTest, AButtonAnswersOnceAndTheDialogGoes) {
  int answers = 0;
  std::optional<SimReview::Answer> answer;
  ReviewDialog::Show("Enjoying Pawstrike?", [&](SimReview::Answer a) {
    ++answers;
    answer = a;
  });
  fixture_.Step();
  Text* question = FindObjectOfType<Text>();
  ASSERT_NE(question, nullptr);
  EXPECT_EQ(question->text, "Enjoying Pawstrike?");

  ASSERT_TRUE(EventSystem::Click(GetParam().button));
  // The other button in the same frame, before the dialog has gone, changes nothing.
  EventSystem::Click(GetParam().expected == SimReview::Answer::Rated ? "ReviewNotNow"
                                                                     : "ReviewRate");
  fixture_.Step();
  EXPECT_EQ(answers, 1);
  EXPECT_EQ(answer, GetParam().expected);
  EXPECT_EQ(GameObject::Find("ReviewDialog"), nullptr) << "an answered dialog is removed";
}

INSTANTIATE_TEST_SUITE_P(Buttons, ReviewDialogTest,
                         ::testing::Values(ButtonCase{"ReviewRate", SimReview::Answer::Rated},
                                           ButtonCase{"ReviewNotNow",
                                                      SimReview::Answer::Dismissed}),
                         [](const ::testing::TestParamInfo<ButtonCase>& info) {
                           return std::string(info.param.button);
                         });

TEST(ReviewDialog, AWaitingDialogOutlivesASceneLoad) {
  SceneFixture fixture;
  bool answered = false;
  ReviewDialog::Show("Enjoying Pawstrike?", [&](SimReview::Answer) { answered = true; });
  fixture.LoadScene("ReviewDialogTest.Next", [] { GameObject::Create("NextStage"); });
  fixture.Step();
  ASSERT_NE(GameObject::Find("ReviewDialog"), nullptr);
  EXPECT_TRUE(EventSystem::Click("ReviewNotNow"));
  fixture.Step();
  EXPECT_TRUE(answered);
}

}  // namespace
}  // namespace paw
