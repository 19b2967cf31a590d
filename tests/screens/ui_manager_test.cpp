// The screen manager through the frames of a stage's screens: start-up, one screen at a
// time, the result opened once and settled in its two timed steps, pause and resume, camera
// views, the continue, free-gold and test-stage controls, and the tap that starts the fight.
#include "screens/ui_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "economy/reward_time.h"
#include "platform/audio.h"
#include "tests/screens/screen_scene.h"

namespace paw {
namespace {

TEST(UIManagerTest, StartUpShowsTheMainScreenAndHidesWhatWaitsForLater) {
  ScreenScene scene;
  scene.store().SetInt("Level", 4);
  UIManager& ui = scene.Wake();
  scene.game().score = 5;
  // A score of 5 and a stopped clock are put in between waking and the first frame, so the 0 and 1
  // expected below can only come from the start-up itself.
  Time::SetTimeScale(0);
  scene.fixture.Step();

  EXPECT_EQ(scene.ShownScreen(), "MainUI");
  for (const char* hidden : {"Rank", "ResultButtons", "NewBestScore", "TestStageText",
                             "TestStageSlider", "TestStageButton"})
    EXPECT_FALSE(scene.Shown(hidden)) << hidden;
  EXPECT_EQ(scene.TextOf("CurrentLevel"), "4");
  EXPECT_EQ(scene.game().score, 0);
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_EQ(ui.shop.get(), &scene.shop());
  // No view was stored beforehand, so the key exists only because start-up wrote it.
  EXPECT_TRUE(scene.store().HasKey("CameraView"));
}

TEST(UIManagerTest, EveryFrameRefreshesScoreBestScoreGoldAndLevelProgress) {
  ScreenScene scene;
  scene.Load();
  scene.game().score = 4;
  scene.game().stageProgressRatio = 0.4f;
  scene.store().SetInt("BestScore", 9);
  scene.store().SetInt("Gold", 33);
  scene.fixture.Step();
  EXPECT_EQ(scene.TextOf("Score"), "4");
  EXPECT_EQ(scene.TextOf("BestScore"), "9");
  EXPECT_EQ(scene.TextOf("Coins"), "33");
  EXPECT_FLOAT_EQ(scene.Object("LevelSlider").GetComponent<Slider>()->value(), 0.4f);

  // Frame after frame the texts follow the numbers, whether they stay, shrink, grow in
  // length or go to either end of their range.
  struct Shown {
    int score, best, gold;
    const char *scoreText, *bestText, *goldText;
  };
  // The first row repeats the numbers already on the screen, and the second repeats them again, to
  // cover frames without a change. The lowest int is written as a subtraction because 2147483648
  // does not fit in an int.
  const Shown frames[] = {
      {4, 9, 33, "4", "9", "33"},
      {4, 9, 33, "4", "9", "33"},
      {12, 10, 3, "12", "10", "3"},
      {-7, 2147483647, -2147483647 - 1, "-7", "2147483647", "-2147483648"},
      {0, 0, 0, "0", "0", "0"},
  };
  for (const Shown& f : frames) {
    scene.game().score = f.score;
    scene.store().SetInt("BestScore", f.best);
    scene.store().SetInt("Gold", f.gold);
    scene.fixture.Step();
    EXPECT_EQ(scene.TextOf("Score"), f.scoreText);
    EXPECT_EQ(scene.TextOf("BestScore"), f.bestText);
    EXPECT_EQ(scene.TextOf("Coins"), f.goldText);
  }
}

struct ResultCase {
  const char* what;
  bool clearAtOpen, failedAtOpen;
  /// The flags as the stage component has them when the stage is settled.
  bool clearAtSettle, failedAtSettle;
  int score;  // above the stored best of 0: a new best
  bool nextShown, tryAgainShown, newBestShown;
  // The gold paid on settling alone. The 7 of stage gold comes later, with the buttons, so a
  // cleared stage goes from 0 to 100 and then to 107, and a failed one from 0 to 7.
  int goldWon;
  const char* gainGoldText;
};

TEST(UIManagerTest, TheResultOpensOnceSettlesAfterGameTimeAndPaysAfterRealTime) {
  const std::vector<ResultCase> cases = {
      {"cleared", true, false, true, false, 0, true, false, false, 100, "100"},
      {"failed with a new best", false, true, false, true, 3, false, true, true, 0, ""},
      // The opponent fell first, then the player's cat before settling: a failed stage.
      {"beaten after winning", true, false, false, true, 0, false, true, false, 0, ""},
  };
  for (const ResultCase& c : cases) {
    SCOPED_TRACE(c.what);
    ScreenScene scene;  // frames of 0.25 s
    UIManager& ui = scene.Load();
    CommonManager& game = scene.game();
    scene.shop().stageGold = 7;
    game.score = c.score;
    game.isStageClear = c.clearAtOpen;
    game.isStageFailed = c.failedAtOpen;
    // The result opens in this frame, and the wait for settling is counted from here.
    scene.fixture.Step();
    EXPECT_EQ(scene.ShownScreen(), "ResultUI");
    EXPECT_TRUE(ui.resultOpened());

    // The flags are set again after opening, because the outcome is taken when the stage settles.
    // In the third case the result opens on a win and settles as a loss, with no gold for
    // clearing.
    game.isStageClear = c.clearAtSettle;
    game.isStageFailed = c.failedAtSettle;
    scene.fixture.Step(6);  // 1.5 s of game time: not more than 1.5 s yet
    EXPECT_FALSE(ui.stageSettled());
    EXPECT_EQ(scene.StageEnds(), 0);
    // The seventh frame brings the wait to 1.75 s, the first value above 1.5 s.
    scene.fixture.Step();
    EXPECT_TRUE(ui.stageSettled());
    EXPECT_EQ(scene.StageEnds(), 1);
    EXPECT_EQ(scene.Shown("NextStageButton"), c.nextShown);
    EXPECT_EQ(scene.Shown("TryAgainButton"), c.tryAgainShown);
    EXPECT_EQ(scene.Shown("NewBestScore"), c.newBestShown);
    EXPECT_EQ(scene.TextOf("GainGold"), c.gainGoldText);
    EXPECT_EQ(scene.store().GetInt("Gold"), c.goldWon);
    EXPECT_FALSE(scene.Shown("ResultButtons"));

    // An interstitial takes the screen and stops game time; real time runs on.
    Time::SetTimeScale(0);
    // The second wait also has to pass 1.5 s, so six frames show nothing yet and the seventh
    // brings the buttons and the stage gold together. With the time scale at 0, a wait on game
    // time would never end here.
    scene.fixture.Step(6);
    EXPECT_FALSE(ui.resultButtonsShown());
    EXPECT_FALSE(scene.Shown("ResultButtons"));
    EXPECT_EQ(scene.store().GetInt("Gold"), c.goldWon);
    scene.fixture.Step();
    EXPECT_TRUE(ui.resultButtonsShown());
    EXPECT_TRUE(scene.Shown("ResultButtons"));
    EXPECT_EQ(scene.store().GetInt("Gold"), c.goldWon + 7);

    // The flags stay raised: nothing happens twice, and a control that moves on to another
    // screen is not overruled.
    Time::SetTimeScale(1);
    // Twelve frames are 3 s, twice as long as either wait, so a second settling or payment would
    // have time to show up in the counts below.
    scene.fixture.Step(12);
    ui.SelectUI(ui.prizeUI.get());
    scene.fixture.Step(12);
    EXPECT_EQ(scene.ShownScreen(), "PrizeUI");
    EXPECT_EQ(scene.StageEnds(), 1);
    EXPECT_EQ(scene.store().GetInt("RateCount"), 3) << "one rating countdown step";
    EXPECT_EQ(scene.store().GetInt("Gold"), c.goldWon + 7);
  }
}

// A pause, by the space key or the II button, comes back to the screen it left; the result of
// a decided stage waits under it and settles after the resume.
struct PauseCase {
  // Both the screen that must be showing before the pause and the one expected after the resume.
  const char* screen;
  // Brings a freshly loaded scene to that screen.
  std::function<void(ScreenScene&)> go;
  // When false, the handlers PauseGame and ResumeGame are called directly and the key below is not
  // used.
  bool byKey;
  /// Space, or Esc as on any desktop game.
  KeyCode key = KeyCode::Space;
};

class UIManagerPause : public ::testing::TestWithParam<PauseCase> {};

TEST_P(UIManagerPause, ResumingComesBackToTheScreenThePauseLeft) {
  const PauseCase& c = GetParam();
  ScreenScene scene;
  UIManager& ui = scene.Load();
  // This may run frames of its own, as a tap does, so the screen is checked again before pausing.
  c.go(scene);
  ASSERT_EQ(scene.ShownScreen(), c.screen);
  if (c.byKey)
    scene.PressKey(c.key);
  else
    ui.PauseGame();
  EXPECT_EQ(scene.ShownScreen(), "PauseUI");
  EXPECT_EQ(Time::timeScale(), 0);
  EXPECT_TRUE(ui.paused);
  // Three seconds pass with the time scale at 0, which would be enough to settle a decided stage
  // if its wait ran on real time.
  scene.fixture.Step(12);
  EXPECT_FALSE(ui.stageSettled()) << "game time stood still";
  // The same key pauses and resumes, depending on the state it finds.
  if (c.byKey)
    scene.PressKey(c.key);
  else
    ui.ResumeGame();
  EXPECT_EQ(scene.ShownScreen(), c.screen);
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_FALSE(ui.paused);
  // Going back after a resume would return to the pause screen if the pause had been remembered as
  // the previous screen.
  ui.BackToEXScene();
  EXPECT_NE(scene.ShownScreen(), "PauseUI") << "the back step skips the pause";

  // Seven frames to settle and seven more for the buttons make 14, the fewest that take a decided
  // stage through both waits.
  scene.fixture.Step(14);
  // The cases that never raise the clear flag must stay unsettled over the same frames, with no
  // stage end sent.
  const bool decided = scene.game().isStageClear;
  EXPECT_EQ(ui.stageSettled(), decided);
  EXPECT_EQ(ui.resultButtonsShown(), decided);
  EXPECT_EQ(scene.StageEnds(), decided ? 1 : 0);
}

// Starts the fight, marks the stage as cleared and runs the one frame that opens the result. The
// stage is decided but not settled on return, since its 1.5 s wait has only begun.
void DecideWon(ScreenScene& s) {
  s.Tap(kEmptySpace);
  s.game().isStageClear = true;
  s.fixture.Step();
}

INSTANTIATE_TEST_SUITE_P(
    Screens, UIManagerPause,
    ::testing::Values(
        PauseCase{"ResultUI", DecideWon, true}, PauseCase{"ResultUI", DecideWon, false},
        PauseCase{"InGameUI", [](ScreenScene& s) { s.Tap(kEmptySpace); }, true},
        PauseCase{"InGameUI", [](ScreenScene& s) { s.Tap(kEmptySpace); }, true, KeyCode::Escape},
        PauseCase{"MainUI", [](ScreenScene&) {}, true},
        PauseCase{"GarageUI", [](ScreenScene& s) { s.ui().SelectUI(s.ui().garageUI.get()); }, true},
        PauseCase{"SaveMeUI",
                  [](ScreenScene& s) {
                    // The continue screen is selected over an open result, so this case shows that
                    // settling does not depend on the result screen being the one in front.
                    DecideWon(s);
                    s.ui().SelectUI(s.ui().saveMeUI.get());
                  },
                  true}),
    [](const ::testing::TestParamInfo<PauseCase>& info) {
      // Test names must be unique within a suite, and some screens appear more than once, so the
      // way of pausing is added: ResultUIByKey, ResultUIByButton, InGameUIByEscape.
      return std::string(info.param.screen) + (!info.param.byKey                   ? "ByButton"
                                               : info.param.key == KeyCode::Escape ? "ByEscape"
                                                                                   : "ByKey");
    });

TEST(UIManagerTest, QuitOnThePauseScreenSettlesADecidedStageAndEndsTheGame) {
  ScreenScene scene;
  UIManager& ui = scene.Load();
  DecideWon(scene);
  ui.PauseGame();
  // Game time stands still from the pause on and no frame is run before quitting, so the settling
  // checked below can only come from QuitGame.
  ASSERT_FALSE(ui.stageSettled());
  ui.QuitGame();
  EXPECT_TRUE(ui.stageSettled()) << "what the stage won is paid before the game ends";
  EXPECT_EQ(scene.StageEnds(), 1);
  EXPECT_TRUE(scene.fixture.runtime().quitRequested());
}

TEST(UIManagerTest, ADecidedStageIsSettledAndPaidBeforeARestartLeavesIt) {
  ScreenScene scene;
  UIManager& ui = scene.Load();
  scene.shop().stageGold = 7;
  DecideWon(scene);
  ui.PauseGame();
  ui.RestartGame();
  // No frame has run since the restart was asked for, so these checks show that the stage end, the
  // 100 for clearing and the 7 of stage gold are handled inside the call, without either wait.
  EXPECT_EQ(scene.StageEnds(), 1);
  EXPECT_EQ(scene.store().GetInt("Gold"), 100 + 7);
  EXPECT_EQ(Time::timeScale(), 1);
  // The reload happens in this frame. The manager is looked up again afterwards, because the old
  // one went with its scene.
  scene.fixture.Step();
  EXPECT_EQ(scene.game().level, 2) << "the won stage counted";
  // Five seconds in the new stage are longer than both waits together. The record of analytics
  // calls outlives the reload, so a second settling would raise the count to 2.
  scene.fixture.Step(20);
  EXPECT_EQ(scene.StageEnds(), 1) << "and only once";
}

TEST(UIManagerTest, APressOnAGreyedOutButtonOfTheMainScreenStartsNoFight) {
  ScreenScene scene;
  scene.Load();
  // A button that cannot be pressed must still keep the tap from reaching the empty screen behind
  // it.
  scene.Object("GarageButton").GetComponent<Button>()->interactable = false;
  scene.Tap(kMainButtonCentre);
  EXPECT_EQ(scene.ShownScreen(), "MainUI");
  EXPECT_FALSE(scene.game().fightBegun);
  // The same scene then starts its fight from a tap elsewhere, which shows that the first tap was
  // held back by the button and not by the state of the scene.
  scene.Tap(kEmptySpace);
  EXPECT_TRUE(scene.game().fightBegun);
}

TEST(UIManagerTest, TheStoredCameraViewIsActivatedAndAnUnusableOneBecomesZero) {
  struct Case {
    const char* what;
    // Empty means that the key is never written, which differs from a stored 0.
    std::optional<int> stored;
    int views;
    int view;  // currentView after start
    int storedAfter;
    int active;  // the one active view, -1 for none
  };
  // With three views the usable numbers are 0 to 2, so 3 is the first one too high. With no views
  // at all even 0 names nothing, yet 0 is still what is kept and stored.
  const std::vector<Case> cases = {
      {"in range", 2, 3, 2, 2, 2},           {"missing", std::nullopt, 3, 0, 0, 0},
      {"equal to the count", 3, 3, 0, 0, 0}, {"above the count", 9, 3, 0, 0, 0},
      {"negative", -1, 3, 0, 0, 0},          {"no views", 2, 0, 0, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScreenScene scene;
    if (c.stored) scene.store().SetInt("CameraView", *c.stored);
    UIManager& ui = scene.Load({.views = c.views});
    EXPECT_EQ(ui.CurrentView(), c.view);
    EXPECT_EQ(scene.store().GetInt("CameraView"), c.storedAfter);
    for (int i = 0; i < c.views; ++i)
      EXPECT_EQ(scene.Shown("View" + std::to_string(i)), i == c.active) << "view " << i;
  }
}

TEST(UIManagerTest, NextGameViewStepsThroughTheViewsAndWraps) {
  ScreenScene scene;
  UIManager& ui = scene.Load();
  // Nothing was stored, so the view starts at 0. The step after 2 wraps to 0, and the fourth step
  // shows that counting goes on normally after the wrap.
  for (int expected : {1, 2, 0, 1}) {
    ui.NextGameView();
    EXPECT_EQ(ui.CurrentView(), expected);
    EXPECT_EQ(scene.store().GetInt("CameraView"), expected);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(scene.Shown("View" + std::to_string(i)), i == expected) << expected;
  }
}

TEST(UIManagerTest, BackReturnsToThePreviousScreenAndTwiceToTheCurrentOne) {
  ScreenScene scene;
  UIManager& ui = scene.Load();
  // There is no previous screen yet, so going back must leave the main screen up instead of hiding
  // it.
  ui.BackToEXScene();
  EXPECT_EQ(scene.ShownScreen(), "MainUI") << "nothing was shown before the main screen";
  ui.OnNeedCoin();
  EXPECT_EQ(scene.ShownScreen(), "CoinUI");
  ui.BackToEXScene();
  EXPECT_EQ(scene.ShownScreen(), "MainUI");
  // Going back swaps the current and the previous screen, so a second step returns to the coin
  // screen rather than further into the past.
  ui.BackToEXScene();
  EXPECT_EQ(scene.ShownScreen(), "CoinUI");
}

TEST(UIManagerTest, ScreensTheSceneDidNotSetAreSkipped) {
  ScreenScene scene;
  UIManager& ui = scene.Load({.someScreensMissing = true});
  EXPECT_EQ(scene.ShownScreen(), "MainUI");
  // The current screen is hidden even though the coin screen is not set, which leaves nothing
  // shown. Selecting a screen that exists must still work from there.
  ui.OnNeedCoin();
  EXPECT_EQ(scene.ShownScreen(), "none");
  ui.SelectUI(ui.resultUI.get());
  EXPECT_EQ(scene.ShownScreen(), "ResultUI");
}

TEST(UIManagerTest, OnlyATapOnEmptySpaceOfTheMainScreenStartsTheFight) {
  ScreenScene scene;
  UIManager& ui = scene.Load();
  // Guards the first tap: if no control lay at this point, the tap would start the fight and the
  // test would fail for another reason.
  ASSERT_NE(EventSystem::ControlAt(kMainButtonCentre), nullptr);
  // The counter runs for the whole process, so only its growth by one can be checked, not its
  // value.
  const int hudStarts = InGameUI::StartCount();

  scene.Tap(kMainButtonCentre);
  EXPECT_EQ(scene.ShownScreen(), "MainUI") << "the button held the selection";
  scene.Tap(kEmptySpace);
  EXPECT_EQ(scene.ShownScreen(), "InGameUI");
  EXPECT_EQ(InGameUI::StartCount(), hudStarts + 1) << "the HUD starts once it is shown";

  ui.OnNeedCoin();
  scene.Tap(kEmptySpace);
  EXPECT_EQ(scene.ShownScreen(), "CoinUI") << "only the main screen is tapped through";
}

TEST(UIManagerTest, APaidContinueShowsItsNextPriceAndMinusOneHidesItsButton) {
  struct Case {
    int price;
    const char* text;
    bool buttonShown;
  };
  // A price of -1 means that no further paid continue is offered. The text is still written as
  // "-1", but its button is hidden.
  for (const Case& c : {Case{-1, "-1", false}, Case{4, "4", true}}) {
    SCOPED_TRACE(c.price);
    ScreenScene scene;
    UIManager& ui = scene.Load();
    ui.SelectUI(ui.saveMeUI.get());
    ui.OnSaveMeCoin(c.price);
    EXPECT_EQ(scene.ShownScreen(), "InGameUI");
    EXPECT_EQ(scene.TextOf("SaveMeCoinText"), c.text);
    EXPECT_EQ(scene.Shown("SaveMeCoinButton"), c.buttonShown);
    // Paying leaves the free continue untouched, so its button stays and it is not marked as used.
    EXPECT_TRUE(scene.Shown("SaveMeFreeButton"));
    EXPECT_FALSE(ui.freeContinueUsed());
  }
}

TEST(UIManagerTest, TheFreeContinueIsUsedOnceItsButtonGoes) {
  ScreenScene scene;
  UIManager& ui = scene.Load();
  ui.SelectUI(ui.saveMeUI.get());
  ui.OnSaveMeFree();
  EXPECT_EQ(scene.ShownScreen(), "InGameUI");
  EXPECT_FALSE(scene.Shown("SaveMeFreeButton"));
  EXPECT_TRUE(scene.Shown("SaveMeCoinButton"));
  EXPECT_TRUE(ui.freeContinueUsed());
}

TEST(UIManagerTest, TakingTheFreeGoldHidesItsButtonsFor150SecondsAcrossReloads) {
  ScreenScene scene;
  UIManager& ui = scene.Load();
  // With the frame run by Load this makes four frames, or 1 s, and 150 s on top of that gives the
  // 151 expected below.
  scene.fixture.Step(3);  // 1 s of real time since start-up
  ui.OnFreeCoin();
  EXPECT_FLOAT_EQ(RewardTime::Instance().rewardTime, 151.0f);
  EXPECT_FALSE(scene.Shown("FreeCoinButton"));
  EXPECT_FALSE(scene.Shown("FreeCoinButton2"));
  EXPECT_EQ(scene.ShownScreen(), "MainUI");
  // The handler only starts the waiting time; it adds no gold to the wallet itself.
  EXPECT_EQ(scene.store().GetInt("Gold"), 0);

  // The time is kept outside the scene, so the buttons built by the reload must be hidden again by
  // the new screen manager.
  scene.ui().RestartGame();
  scene.fixture.Step(2);
  EXPECT_FALSE(scene.Shown("FreeCoinButton")) << "still taken in the next stage";
  EXPECT_FALSE(scene.Shown("FreeCoinButton2"));
  // Four frames make a second. This check falls before the 151 s mark and the next one after it.
  scene.fixture.Step(4 * 145);  // 146 s since start-up
  EXPECT_FALSE(scene.Shown("FreeCoinButton"));
  scene.fixture.Step(4 * 6);  // 152 s
  EXPECT_TRUE(scene.Shown("FreeCoinButton")) << "offered again";
  EXPECT_TRUE(scene.Shown("FreeCoinButton2"));
}

TEST(UIManagerTest, TheTestSliderShowsItsValueWithDecimalsOnlyWhenItHasThem) {
  struct Case {
    float value;
    const char* text;
  };
  ScreenScene scene;
  scene.Load();
  Slider& slider = *scene.Object("TestStageSlider").GetComponent<Slider>();
  for (const Case& c : {Case{12.7f, "12.7"}, Case{12, "12"}, Case{0.5f, "0.5"}, Case{40, "40"}}) {
    // Setting the value calls the handler bound to the slider when the scene was built, so the
    // text is right without a frame in between.
    slider.SetValue(c.value);
    EXPECT_EQ(scene.TextOf("TestStageText"), c.text) << c.value;
  }
}

TEST(UIManagerTest, StartTestStageStoresTheTruncatedLevelAndReloads) {
  ScreenScene scene;
  UIManager& ui = scene.Load();
  scene.Object("TestStageSlider").GetComponent<Slider>()->SetValue(12.7f);
  // This reference turns false once the object is destroyed, which is how the reload is noticed.
  // The plain reference above must not be used after the next frame.
  const Ref<UIManager> before(ui);
  ui.StartTestStage();
  // The level is cut down, not rounded: 12.7 gives 12. It is stored at once, before the reload
  // that reads it.
  EXPECT_EQ(scene.store().GetInt("Level"), 12);
  scene.fixture.Step();
  EXPECT_FALSE(before) << "the scene was loaded again";
  EXPECT_EQ(scene.game().level, 12);
  // The first frame loaded the scene and gave the manager its level; the level text is checked
  // only after this second one.
  scene.fixture.Step();
  EXPECT_EQ(scene.TextOf("CurrentLevel"), "12");
}

TEST(UIManagerTest, RestartGameResumesTimeAndReloadsAtTheSameLevelOfAnUndecidedStage) {
  ScreenScene scene;
  UIManager& ui = scene.Load();
  ui.PauseGame();
  EXPECT_EQ(Time::timeScale(), 0);
  const Ref<UIManager> before(ui);
  ui.RestartGame();
  EXPECT_EQ(Time::timeScale(), 1);
  scene.fixture.Step();
  EXPECT_FALSE(before);
  // An undecided stage does not count as won, so the level stays at 1, unlike the restart of a won
  // stage, which moves on to 2.
  EXPECT_EQ(scene.game().level, 1);
}

// The sound source on the screen manager's object: the continue and free-gold handlers stop
// it, whatever it plays; the other controls leave it playing.
struct OfferSoundCase {
  // Also used as the name of the test, so it must be unique and made of letters, digits or
  // underscores.
  const char* control;
  std::function<void(UIManager&)> press;
  bool stops;
};

class UIManagerOfferSound : public ::testing::TestWithParam<OfferSoundCase> {};

TEST_P(UIManagerOfferSound, TheContinueAndFreeGoldHandlersStopTheSourceOnItsObject) {
  ScreenScene scene;
  UIManager& ui = scene.Load();
  auto& source = ui.gameObject().AddComponent<AudioSource>();
  source.clip = std::make_shared<AudioClip>();
  source.clip->samples.assign(44100 * 10, 0.1f);
  // Looping keeps the sound from ending by itself, so a source found silent below was stopped by
  // the handler.
  source.loop = true;
  source.Play();
  ASSERT_TRUE(source.isPlaying());
  GetParam().press(ui);
  scene.fixture.Step();
  EXPECT_EQ(source.isPlaying(), !GetParam().stops) << GetParam().control;
}

INSTANTIATE_TEST_SUITE_P(
    Controls, UIManagerOfferSound,
    ::testing::Values(
        OfferSoundCase{"OnSaveMeFree", [](UIManager& ui) { ui.OnSaveMeFree(); }, true},
        OfferSoundCase{"OnSaveMeCoin", [](UIManager& ui) { ui.OnSaveMeCoin(3); }, true},
        OfferSoundCase{"OnFreeCoin", [](UIManager& ui) { ui.OnFreeCoin(); }, true},
        OfferSoundCase{"NoThanks", [](UIManager& ui) { ui.NoThanks(); }, false},
        OfferSoundCase{"OnNeedCoin", [](UIManager& ui) { ui.OnNeedCoin(); }, false},
        OfferSoundCase{"PauseGame", [](UIManager& ui) { ui.PauseGame(); }, false}),
    [](const ::testing::TestParamInfo<OfferSoundCase>& info) { return info.param.control; });

// The window going away pauses a fight under way, and only that: the menus, the pause screen
// itself and the result have nothing to hold.
struct FocusCase {
  const char* screen;
  std::function<void(ScreenScene&)> go;
  // Whether losing the focus must bring up the pause screen from there.
  bool pauses;
};

class UIManagerFocusLoss : public ::testing::TestWithParam<FocusCase> {};

TEST_P(UIManagerFocusLoss, LosingFocusPausesTheFightAndNothingElse) {
  ScreenScene scene;
  UIManager& ui = scene.Load();
  GetParam().go(scene);
  const std::string before = scene.ShownScreen();
  ASSERT_EQ(before, GetParam().screen);
  // The pause screen case is paused already, so the flag is compared with its earlier value and
  // not with false.
  const bool wasPaused = ui.paused;
  // The focus change is only posted here and is handled in the frame that follows.
  scene.fixture.runtime().PostFocus(false);
  scene.fixture.Step();
  if (GetParam().pauses) {
    EXPECT_EQ(scene.ShownScreen(), "PauseUI");
    EXPECT_TRUE(ui.paused);
    EXPECT_EQ(Time::timeScale(), 0);
  } else {
    EXPECT_EQ(scene.ShownScreen(), before);
    EXPECT_EQ(ui.paused, wasPaused);
  }
  // Coming back changes nothing: the player resumes when ready.
  scene.fixture.runtime().PostFocus(true);
  scene.fixture.Step();
  // A fight paused by the loss stays paused when the window comes back, and the other screens are
  // still the ones shown before it.
  EXPECT_EQ(scene.ShownScreen(), GetParam().pauses ? "PauseUI" : before);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, UIManagerFocusLoss,
    ::testing::Values(FocusCase{"InGameUI", [](ScreenScene& s) { s.Tap(kEmptySpace); }, true},
                      FocusCase{"MainUI", [](ScreenScene&) {}, false},
                      FocusCase{"PauseUI",
                                [](ScreenScene& s) {
                                  s.Tap(kEmptySpace);
                                  // The pause comes from the player here, and losing the focus
                                  // must neither lift it nor change the screen.
                                  s.PressSpace();
                                },
                                false},
                      FocusCase{"ResultUI",
                                [](ScreenScene& s) {
                                  s.Tap(kEmptySpace);
                                  // A failed stage opens the result in the next frame, just as a
                                  // cleared one does.
                                  s.game().isStageFailed = true;
                                  s.fixture.Step();
                                },
                                false}),
    [](const ::testing::TestParamInfo<FocusCase>& info) { return info.param.screen; });

}  // namespace
}  // namespace paw
