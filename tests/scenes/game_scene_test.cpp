// "GameScene" as a player meets it: each level sets up its opponent, background and camera
// from the one scene, and every screen's controls lead somewhere: each visible button
// changes what the player sees, pays, or starts a stage, and every screen can be left.
#include "scenes/game_scene.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "economy/shop.h"
#include "engine/ui_system.h"
#include "fighters/animal.h"
#include "fighters/ball_manager.h"
#include "fighters/cat.h"
#include "match/cat_game.h"
#include "match/common_manager.h"
#include "platform/audio.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "screens/ui_manager.h"
#include "tests/support/fake_services.h"
#include "tests/support/game_scene_fixture.h"

namespace paw {
namespace {

class GameSceneContext : public GameSceneFixture {
 public:
  void Load(int level) {
    LoadLevel(level);
    Step(1);
    ui_ = FindObjectOfType<UIManager>();
    ASSERT_TRUE(ui_);
  }

  UIManager& ui() { return *ui_; }
  std::string Shown() {
    const GameObject* shown = ui_ ? ui_->selectedUI.get() : nullptr;
    return shown ? shown->name : "";
  }
  void Click(const std::string& control) {
    UiSystem::Instance().QueueClick(control);
    Step(1);
  }
  void TapEmptySpace() {
    InputFrame& next = runtime().nextInput();
    next.pointerPosition = {270, 600, 0};
    next.pointerDown = true;
    Step(1);
  }
  /// The player's cat beaten at once: the result opens, settles and shows its buttons.
  void LoseTheFight() {
    for (Cat* cat : FindObjectsOfType<Cat>())
      if (cat->isPlayer) cat->energy = 0;
    Simulate(3.5f);
  }
  /// True once the scene has been loaded again (the old screen manager is gone).
  bool Reloaded() { return !ui_; }

  FakeServices fakes;

 private:
  Ref<UIManager> ui_;
};

struct StageCase {
  int level;
  CatGame::EnemyType type;
  const char* opponent;  // the one fighter facing the cat
  const char* camera;    // the view that draws
  int background;
};

class GameSceneStages : public ::testing::TestWithParam<StageCase>, public GameSceneContext {};
class GameSceneTest : public ::testing::Test, public GameSceneContext {};

TEST_P(GameSceneStages, TheLevelKeepsOneOpponentOneBackgroundAndItsCamera) {
  const StageCase c = GetParam();
  Load(c.level);
  const CatGame* stage = FindObjectOfType<CatGame>();
  ASSERT_NE(stage, nullptr);
  EXPECT_EQ(stage->enemyType, c.type);

  std::vector<std::string> opponents;
  for (Cat* cat : FindObjectsOfType<Cat>())
    if (!cat->isPlayer) opponents.push_back(cat->gameObject().name);
  for (Animal* animal : FindObjectsOfType<Animal>())
    opponents.push_back(animal->gameObject().name);
  for (BallManager* balls : FindObjectsOfType<BallManager>())
    opponents.push_back(balls->gameObject().name);
  EXPECT_EQ(opponents, std::vector<std::string>{c.opponent});

  int shown = 0;
  for (const Ref<GameObject>& background : stage->backgrounds)
    shown += background && background->activeSelf();
  EXPECT_EQ(shown, 1);
  ASSERT_LT(c.background, static_cast<int>(stage->backgrounds.size()));
  EXPECT_TRUE(stage->backgrounds[c.background]->activeSelf());
  ASSERT_NE(Camera::current(), nullptr);
  EXPECT_EQ(Camera::current()->gameObject().name, c.camera);

  // A few seconds in, the player's cat still stands where the stage put it: on the floor,
  // or on the animal's stand, not fallen through.
  Simulate(2);
  const Cat* player = nullptr;
  for (Cat* cat : FindObjectsOfType<Cat>())
    if (cat->isPlayer) player = cat;
  ASSERT_NE(player, nullptr);
  const float floor = stage->CurrentAnimal() ? stage->CurrentAnimal()->playerHeight : 0;
  EXPECT_GT(player->transform().position().y, floor - 0.2f);
  EXPECT_TRUE(errors().empty()) << errors().front();
}

INSTANTIATE_TEST_SUITE_P(
    Levels, GameSceneStages,
    ::testing::Values(StageCase{1, CatGame::EnemyType::ENEMY_CAT, "EnemyCat", "SideView", 0},
                      StageCase{2, CatGame::EnemyType::ENEMY_BALL, "BallManager", "BallCamera", 0},
                      StageCase{3, CatGame::EnemyType::ENEMY_ANIMAL, "Penguin", "SideView", 0},
                      StageCase{6, CatGame::EnemyType::ENEMY_ANIMAL, "Dog", "SideView", 1},
                      StageCase{9, CatGame::EnemyType::ENEMY_ANIMAL, "Bear", "SideView", 2},
                      StageCase{10, CatGame::EnemyType::ENEMY_CAT, "EnemyCat", "SideView", 0}),
    [](const ::testing::TestParamInfo<StageCase>& info) {
      return "Level" + std::to_string(info.param.level);
    });

// How the player gets to a screen from the start of a stage.
struct Route {
  const char* screen;
  std::function<void(GameSceneContext&)> go;
};

std::vector<Route> Routes() {
  return {
      {"MainUI", [](GameSceneContext&) {}},
      {"InGameUI", [](GameSceneContext& t) { t.TapEmptySpace(); }},
      {"PauseUI",
       [](GameSceneContext& t) {
         t.TapEmptySpace();
         t.Click("PauseButton");
       }},
      {"ResultUI", [](GameSceneContext& t) { t.LoseTheFight(); }},
      {"SaveMeUI",
       [](GameSceneContext& t) {
         t.LoseTheFight();
         t.Click("ContinueButton");
       }},
      {"CoinUI", [](GameSceneContext& t) { t.Click("CoinsButton"); }},
      {"GarageUI", [](GameSceneContext& t) { t.Click("GarageButton"); }},
      {"PrizeUI", [](GameSceneContext& t) { t.Click("PrizeButton"); }},
      {"WinACarUI",
       [](GameSceneContext& t) {
         t.Click("PrizeButton");
         t.Click("SeePrizeButton");
       }},
  };
}

TEST_F(GameSceneTest, EveryScreenIsReachable) {
  for (const Route& route : Routes()) {
    Load(1);
    route.go(*this);
    EXPECT_EQ(Shown(), route.screen);
  }
}

TEST_F(GameSceneTest, EveryControlOfEveryScreenDoesSomethingAndEveryScreenCanBeLeft) {
  for (const Route& route : Routes()) {
    Load(1);
    route.go(*this);
    ASSERT_EQ(Shown(), route.screen);
    std::vector<std::string> controls;
    for (Button* button : FindObjectsOfType<Button>())
      if (button->interactable) controls.push_back(button->gameObject().name);
    EXPECT_FALSE(controls.empty()) << route.screen << " has no control";

    bool leaves = false;
    for (const std::string& control : controls) {
      Load(1);
      route.go(*this);
      Shop* shop = FindObjectOfType<Shop>();
      ASSERT_NE(shop, nullptr);
      const int gold = shop->GetGold();
      const int view = ui().CurrentView();
      const bool muted = Audio::muted();
      const bool quitting = runtime().quitRequested();
      Click(control);
      if (Reloaded()) {
        leaves = true;
        continue;
      }
      const bool moved = Shown() != route.screen;
      EXPECT_NE(Shown(), "") << control << " on " << route.screen << " left no screen shown";
      leaves |= moved;
      // What a player sees or hears: another screen, the gold, the view, the sound, the game
      // ending.
      const bool changed = moved || shop->GetGold() != gold || ui().CurrentView() != view ||
                           Audio::muted() != muted || runtime().quitRequested() != quitting;
      EXPECT_TRUE(changed) << control << " on " << route.screen << " did nothing a player sees";
    }
    EXPECT_TRUE(leaves) << "no control leaves " << route.screen;
  }
}

TEST_F(GameSceneTest, APlayerBrowsingTheMenusIsNotBeatenBeforeTheFight) {
  for (int level : {1, 2, 3}) {
    SCOPED_TRACE(level);
    Load(level);
    Cat* player = nullptr;
    for (Cat* cat : FindObjectsOfType<Cat>())
      if (cat->isPlayer) player = cat;
    ASSERT_NE(player, nullptr);
    const float energy = player->energy;
    Click("GarageButton");
    Simulate(30);
    EXPECT_EQ(player->energy, energy) << "hurt while in the garage";
    EXPECT_EQ(Shown(), "GarageUI");
    Click("GarageBackButton");
    TapEmptySpace();
    ASSERT_EQ(Shown(), "InGameUI");
    Simulate(30);
    EXPECT_LT(player->energy, energy) << "the fight runs from the tap on";
  }
}

TEST_F(GameSceneTest, TheFreeGoldIsNotPaidAgainAfterARestart) {
  ASSERT_FALSE(Settings::SetFromText("ADManager.isADEnable", "false"));
  Load(1);
  Click("freeCoinButton");
  Step(2);
  ASSERT_EQ(FindObjectOfType<Shop>()->GetGold(), 300) << "ads off: the free gold is free";
  ui().RestartGame();
  Step(2);
  Click("freeCoinButton");
  Click("CoinsButton");
  Click("freeCoinButton2");
  Step(2);
  EXPECT_EQ(FindObjectOfType<Shop>()->GetGold(), 300);
}

TEST_F(GameSceneTest, BackControlsReturnWhereThePlayerCameFrom) {
  Load(1);
  Click("CoinsButton");
  Click("CoinBackButton");
  EXPECT_EQ(Shown(), "MainUI");
  Click("PrizeButton");
  Click("SeePrizeButton");
  Click("WinACarBackButton");
  EXPECT_EQ(Shown(), "PrizeUI");
  Click("PrizeBackButton");
  EXPECT_EQ(Shown(), "MainUI");

  // From a continue offer with too few gems, the coins screen, then back to the offer.
  LoseTheFight();
  Click("ContinueButton");
  Click("saveMeCoinButton");
  EXPECT_EQ(Shown(), "CoinUI");
  Click("CoinBackButton");
  EXPECT_EQ(Shown(), "SaveMeUI");
}

TEST_F(GameSceneTest, AContinueReplaysTheStageWithTheRivalAsWeakAsTheFightLeftIt) {
  // A level no other test continues: a free continue is taken once per level and process.
  Load(4);
  Cat* rival = nullptr;
  for (Cat* cat : FindObjectsOfType<Cat>())
    if (!cat->isPlayer) rival = cat;
  ASSERT_NE(rival, nullptr);
  rival->energy = 2.5f;
  LoseTheFight();
  Click("ContinueButton");
  // The beaten cat's falling parts may still cost the rival a point or two meanwhile.
  const float left = rival->energy;
  ASSERT_GT(left, 1) << "the rival is still standing";
  ASSERT_LE(left, 2.5f);
  Click("saveMeFreeButton");
  ASSERT_TRUE(Reloaded());
  Step(1);
  const CatGame* stage = FindObjectOfType<CatGame>();
  ASSERT_NE(stage, nullptr);
  ASSERT_TRUE(stage->catEnemy);
  EXPECT_FLOAT_EQ(stage->catEnemy->energy, left);
  EXPECT_LT(left, stage->Scaled(stage->enemyCatEnergyBase, stage->enemyCatEnergyMax));
  const UIManager* ui = FindObjectOfType<UIManager>();
  ASSERT_NE(ui, nullptr);
  ASSERT_TRUE(ui->saveMeFreeButton);
  EXPECT_FALSE(ui->saveMeFreeButton->activeSelf()) << "one free continue per level";
}

TEST_F(GameSceneTest, TheContinueOfferClosesBackToTheResultWhenItsCountdownRunsOut) {
  Load(1);
  LoseTheFight();
  Click("ContinueButton");
  ASSERT_EQ(Shown(), "SaveMeUI");
  Simulate(Settings::GetFloat("SaveMeUI.countTime") + 0.2f);
  EXPECT_EQ(Shown(), "ResultUI");
}

}  // namespace
}  // namespace paw
