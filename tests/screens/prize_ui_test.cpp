// The prize progress screen over a group of five levels: the bar runs from the level's fifth
// to the next in one second, then offers the next stage, or after the fifth level the prize
// (unlock message, unlock and lose-it); both prize choices load the scene again.
#include "screens/prize_ui.h"

#include <gtest/gtest.h>

#include <string>

#include "economy/shop.h"
#include "match/common_manager.h"
#include "scenes/game_scene.h"
#include "services/orvo_google_review.h"
#include "tests/support/fake_services.h"
#include "tests/support/scene_fixture.h"

namespace paw {
namespace {

// The game manager at a level and the prize screen with its pieces, registered as
// "GameScene" so that a reload builds it again.
void BuildPrizeScene(int level) {
  auto& manager = GameObject::Create("CommonManager").AddComponent<CommonManager>();
  manager.testLevel = true;
  manager.level = level;
  GameObject::Create("Shop").AddComponent<Shop>();
  GameObject& screen = GameObject::Create("PrizeScreen");
  auto& prize = screen.AddComponent<PrizeUI>();
  GameObject::Create("Canvas").AddComponent<Canvas>();
  prize.clearSlider = GameObject::Create("clearSlider").AddComponent<Slider>();
  for (const char* name : {"nextButton", "unlockButton", "loseItButton", "unlockMsg"}) {
    GameObject& piece = GameObject::Create(name, &screen.transform());
    if (std::string(name) == "nextButton") prize.nextButton = piece;
    if (std::string(name) == "unlockButton") prize.unlockButton = piece;
    if (std::string(name) == "loseItButton") prize.loseItButton = piece;
    if (std::string(name) == "unlockMsg") prize.unlockMsg = piece;
  }
}

class PrizeScreen {
 public:
  PrizeScreen() { fixture.SetFrameDelta(0.125); }  // exact in binary: no boundary blurs
  ~PrizeScreen() { RegisterGameScene(); }
  PrizeScreen(const PrizeScreen&) = delete;
  PrizeScreen& operator=(const PrizeScreen&) = delete;

  /// Loads the scene at `level`, runs its first frame with the screen hidden, then opens it
  /// as the result's control does: shown, then Init.
  PrizeUI& Open(int level, float animTime = 1, float loseItTime = 2) {
    fixture.LoadScene(kGameSceneName, [level] { BuildPrizeScene(level); });
    prize().gameObject().SetActive(false);
    fixture.Step();
    prize().animTime = animTime;
    prize().loseItTime = loseItTime;
    prize().gameObject().SetActive(true);
    prize().Init();
    return prize();
  }
  PrizeUI& prize() { return *FindObjectOfType<PrizeUI>(true); }
  float Bar() { return prize().clearSlider->value(); }
  /// The pieces shown now, in a fixed order: "next", "unlock", "loseIt", "msg".
  std::string Shown() {
    std::string shown;
    const PrizeUI& p = prize();
    if (p.nextButton->activeSelf()) shown += "next ";
    if (p.unlockButton->activeSelf()) shown += "unlock ";
    if (p.loseItButton->activeSelf()) shown += "loseIt ";
    if (p.unlockMsg->activeSelf()) shown += "msg ";
    return shown.empty() ? "none" : shown.substr(0, shown.size() - 1);
  }

  SceneFixture fixture;
  FakeServices services;
};

struct GroupCase {
  int level;
  float start, end;
  const char* offered;  // what is shown once the bar has run
};

class PrizeBar : public ::testing::TestWithParam<GroupCase>, public PrizeScreen {};

TEST_P(PrizeBar, RunsFromTheLevelsFifthToTheNextThenOffersTheWayOn) {
  const GroupCase c = GetParam();
  Open(c.level);
  fixture.Step();
  EXPECT_FLOAT_EQ(Bar(), c.start) << "the first frame shows the start exactly";
  EXPECT_EQ(Shown(), "none");
  fixture.Step(3);
  EXPECT_NEAR(Bar(), c.start + (c.end - c.start) * 0.375f, 1e-5f);
  EXPECT_EQ(Shown(), "none");
  // One second has run; nothing is offered until more than the animation's time has.
  fixture.Step(4);
  EXPECT_NEAR(Bar(), c.start + (c.end - c.start) * 0.875f, 1e-5f);
  EXPECT_EQ(Shown(), "none");
  fixture.Step();
  EXPECT_FLOAT_EQ(Bar(), c.end);
  EXPECT_EQ(Shown(), c.offered);
  fixture.Step(20);
  EXPECT_FLOAT_EQ(Bar(), c.end);
  EXPECT_EQ(Shown(), c.offered);
}

INSTANTIATE_TEST_SUITE_P(PrizeUI, PrizeBar,
                         ::testing::Values(GroupCase{1, 0.0f, 0.2f, "next"},
                                           GroupCase{2, 0.2f, 0.4f, "next"},
                                           GroupCase{3, 0.4f, 0.6f, "next"},
                                           GroupCase{4, 0.6f, 0.8f, "next"},
                                           GroupCase{5, 0.8f, 1.0f, "unlock loseIt msg"},
                                           GroupCase{6, 0.0f, 0.2f, "next"},
                                           GroupCase{10, 0.8f, 1.0f, "unlock loseIt msg"},
                                           GroupCase{15, 0.8f, 1.0f, "unlock loseIt msg"}),
                         [](const ::testing::TestParamInfo<GroupCase>& info) {
                           return "Level" + std::to_string(info.param.level);
                         });

class PrizeUITest : public ::testing::Test, public PrizeScreen {};

TEST_F(PrizeUITest, ALoseItTimeBelowTheAnimationShowsLoseItFirst) {
  Open(5, /*animTime=*/1, /*loseItTime=*/0.35f);
  fixture.Step(2);
  EXPECT_EQ(Shown(), "none");
  fixture.Step();  // 0.375 s
  EXPECT_EQ(Shown(), "loseIt");
  fixture.Step(6);
  EXPECT_EQ(Shown(), "unlock loseIt msg");
}

TEST_F(PrizeUITest, APausedGameHoldsTheBar) {
  Open(3);
  fixture.Step(4);
  Time::SetTimeScale(0);
  fixture.Step(30);
  EXPECT_FLOAT_EQ(Bar(), 0.4f + 0.2f * 0.5f) << "held at the half second it had run";
  EXPECT_EQ(Shown(), "none");
  Time::SetTimeScale(1);
  fixture.Step(10);
  EXPECT_EQ(Shown(), "next");
}

TEST_F(PrizeUITest, OpeningTheScreenAgainInOneLoadDoesNotReplayTheBar) {
  Open(2);
  fixture.Step(15);
  prize().gameObject().SetActive(false);
  fixture.Step(3);
  prize().gameObject().SetActive(true);
  prize().Init();
  EXPECT_EQ(Shown(), "none") << "Init hides the pieces";
  fixture.Step();
  EXPECT_FLOAT_EQ(Bar(), 0.4f) << "the bar stands at its end";
  EXPECT_EQ(Shown(), "next") << "and the way on is offered in the next frame";
}

TEST_F(PrizeUITest, UnlockShowsTheMessageAndBothPrizeChoicesReloadTheScene) {
  for (const bool unlock : {true, false}) {
    Open(5);
    fixture.Step(12);
    Ref<PrizeUI> before = prize();
    prize().unlockMsg->SetActive(false);
    if (unlock) {
      prize().SuccessUnlock();
      EXPECT_TRUE(prize().unlockMsg->activeSelf());
    } else {
      prize().LoseIt();
    }
    fixture.Step();
    EXPECT_FALSE(before) << (unlock ? "unlock" : "lose it") << " loads the scene again";
    EXPECT_EQ(SceneManager::activeSceneName(), kGameSceneName);
  }
}

}  // namespace
}  // namespace paw
