// The first fights' hint and the stage figures on the screens: the hint says what to do
// against the stage's rival (a cat, the balls, an animal); the HUD's score follows the game
// manager's, and the result's gems show only once the stage paid some.
#include "screens/fight_hint.h"

#include <gtest/gtest.h>

#include <string>

#include "economy/shop.h"
#include "fighters/animal.h"
#include "fighters/ball_manager.h"
#include "fighters/cat.h"
#include "match/cat_game.h"
#include "match/common_manager.h"
#include "screens/stage_figure_text.h"
#include "services/orvo_google_review.h"
#include "tests/support/fake_services.h"
#include "tests/support/scene_fixture.h"

namespace paw {
namespace {

// Builds one small stage at a chosen level and checks that the texts on its HUD follow the game
// manager. The level goes into the store before the scene loads, and one frame then runs so that
// the components have filled their texts by the time a test looks. The pointers kept here refer to
// objects of that scene, so a test changes the manager through them, steps a frame and reads the
// texts again.
struct HintScene {
  explicit HintScene(int level) {
    fixture.store().SetInt("Level", level);
    fixture.LoadScene("FightHintTest", [this] {
      manager = &GameObject::Create("CommonManager").AddComponent<CommonManager>();
      auto& stage = GameObject::Create("CatGame").AddComponent<CatGame>();
      stage.commonManager = manager;
      GameObject& hud = GameObject::Create("InGameUI");
      auto& hint = hud.AddComponent<FightHint>();
      hint.catGame = stage;
      hint.text = GameObject::Create("Hint", &hud.transform()).AddComponent<Text>();
      hintText = hint.text.get();
      auto& score = hud.AddComponent<StageFigureText>();
      score.commonManager = manager;
      score.prefix = "SCORE ";
      score.text = GameObject::Create("Score", &hud.transform()).AddComponent<Text>();
      scoreText = score.text.get();
      // The gems component sits on the HUD while the group it switches holds only its text, so
      // hiding the group does not switch off the component that has to show it again.
      gemGroup = &GameObject::Create("GemsWon", &hud.transform());
      auto& gems = hud.AddComponent<StageFigureText>();
      gems.commonManager = manager;
      gems.figure = StageFigureText::Figure::GemsWon;
      gems.text = GameObject::Create("Gems", &gemGroup->transform()).AddComponent<Text>();
      gems.shownWhenEarned = *gemGroup;
    });
    fixture.Step();
  }

  SceneFixture fixture;
  FakeServices services;
  CommonManager* manager = nullptr;
  Text* hintText = nullptr;
  Text* scoreText = nullptr;
  GameObject* gemGroup = nullptr;
};

TEST(FightHintTest, TheHintSaysWhatToDoAgainstTheStagesRival) {
  struct Case {
    int level;
    const char* hint;
  };
  // The level alone picks the rival here: 1 gives the cat, 2 the balls and 3 the animal. Each
  // level needs a scene of its own, because the level is stored before loading.
  for (const Case& c : {Case{1, FightHint::kAgainstCat}, Case{2, FightHint::kAgainstBalls},
                        Case{3, FightHint::kAgainstAnimal}}) {
    HintScene scene(c.level);
    EXPECT_EQ(scene.hintText->text, c.hint) << "level " << c.level;
  }
}

TEST(FightHintTest, TheScoreFollowsTheGameManagerAndTheGemsShowOnceEarned) {
  HintScene scene(1);
  EXPECT_EQ(scene.scoreText->text, "SCORE 0");
  EXPECT_FALSE(scene.gemGroup->activeSelf()) << "no gems yet";
  scene.manager->score = 345;
  scene.manager->gemsWon = 2;
  // The figures are plain fields, so nothing on the screen is expected to change until a frame has
  // run.
  scene.fixture.Step();
  EXPECT_EQ(scene.scoreText->text, "SCORE 345");
  EXPECT_TRUE(scene.gemGroup->activeSelf());
}

}  // namespace
}  // namespace paw
