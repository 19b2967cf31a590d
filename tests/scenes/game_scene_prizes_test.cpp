// "GameScene"'s prizes and gold for coming back as a player meets them: a cleared stage leads
// through the prize screen, the fifth level of a group offers a skin that is won, shown, worn
// in the next stage and chosen again in the garage; the main screen's prize screen never
// offers it; after an absence the panel pays the gold; losing focus schedules the reminders.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/sim/test_clock.h"
#include "economy/offline_gold.h"
#include "economy/shop.h"
#include "engine/ui_system.h"
#include "fighters/animal.h"
#include "fighters/ball_manager.h"
#include "fighters/cat.h"
#include "match/common_manager.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "scenes/game_scene.h"
#include "screens/ui_manager.h"
#include "screens/wardrobe.h"
#include "tests/support/fake_services.h"
#include "tests/support/game_scene_fixture.h"

namespace paw {
namespace {

class GameScenePrizes : public ::testing::Test, public GameSceneFixture {
 protected:
  /// A stage at `level` (saved first) from a fresh load of the scene.
  void Load(int level) {
    LoadLevel(level);
    // Later loads play the level the save holds.
    ASSERT_FALSE(Settings::SetFromText("CommonManager.testLevel", "false"));
    Step(1);
    Watch();
  }
  /// After a reload: the next stage's first frame.
  void NextStage() {
    Step(1);
    Watch();
  }
  void Watch() {
    ui_ = FindObjectOfType<UIManager>();
    ASSERT_TRUE(ui_);
  }
  bool Reloaded() { return !ui_; }
  std::string Shown() {
    const GameObject* shown = ui_ ? ui_->selectedUI.get() : nullptr;
    return shown ? shown->name : "";
  }
  bool Showing(const char* name) {
    const GameObject* found = GameObject::Find(name);
    return found && found->activeInHierarchy();
  }
  std::string TextOf(const char* name) {
    const GameObject* found = GameObject::Find(name);
    const Text* text = found ? found->GetComponent<Text>() : nullptr;
    return text ? text->text : "";
  }
  void Click(const std::string& control) {
    ASSERT_TRUE(Showing(control.c_str())) << control << " is not there to press";
    UiSystem::Instance().QueueClick(control);
    Step(1);
  }
  void TapAt(Vec3 at) {
    InputFrame& next = runtime().nextInput();
    next.pointerPosition = at;
    next.pointerDown = true;
    Step(1);
  }
  /// The opponent beaten at once: the result opens, settles and shows its buttons.
  void WinTheFight() {
    for (Cat* cat : FindObjectsOfType<Cat>())
      if (!cat->isPlayer) cat->energy = 0;
    for (Animal* animal : FindObjectsOfType<Animal>())
      animal->energy = 0;
    for (BallManager* balls : FindObjectsOfType<BallManager>())
      balls->energy = 0;
    Simulate(3.5f);
  }
  Shop& shop() { return *FindObjectOfType<Shop>(); }
  Cat& player() {
    for (Cat* cat : FindObjectsOfType<Cat>(true))
      if (cat->isPlayer) return *cat;
    std::abort();
  }
  /// The colour the player's cat's body is drawn in now.
  Color PlayerBody() { return player().catBodys.front()->sharedMaterial()->color; }
  bool Wearing(const char* accessory) {
    Transform* head = player().transform().Find("Head");
    Transform* worn = head ? head->Find(accessory) : nullptr;
    return worn && worn->gameObject().activeSelf();
  }
  /// Whether a piece of a garage card is shown.
  bool CardPiece(const char* card, const char* piece) {
    const GameObject* found = GameObject::Find(card);
    const Transform* part = found ? found->transform().Find(piece) : nullptr;
    return part && part->gameObject().activeInHierarchy();
  }
  std::string CardText(const char* card, const char* piece) {
    const GameObject* found = GameObject::Find(card);
    const Transform* part = found ? found->transform().Find(piece) : nullptr;
    const Text* text = part ? part->gameObject().GetComponent<Text>() : nullptr;
    return text ? text->text : "";
  }
  void Focus(bool hasFocus) {
    runtime().PostFocus(hasFocus);
    Step(1);
  }

  FakeServices fakes;

 private:
  Ref<UIManager> ui_;
};

TEST_F(GameScenePrizes, AClearedStageMovesTheBarOnAndLeadsToTheNextStage) {
  Load(2);
  WinTheFight();
  Click("NextStageButton");
  EXPECT_EQ(Shown(), "PrizeUI");
  EXPECT_TRUE(Showing("PrizeProgress"));
  EXPECT_FALSE(Showing("PrizePreview"));
  EXPECT_TRUE(Showing("PrizeCard1")) << "the prize at the end of the group";
  Simulate(1.2f);
  const Slider* bar = GameObject::Find("clearSlider")->GetComponent<Slider>();
  EXPECT_FLOAT_EQ(bar->value(), 0.4f);
  EXPECT_FALSE(Showing("UnlockButton"));
  Click("PrizeNextButton");
  ASSERT_TRUE(Reloaded());
  NextStage();
  EXPECT_EQ(FindObjectOfType<CommonManager>()->level, 3);
}

TEST_F(GameScenePrizes, TheFifthLevelWinsASkinThatIsShownWornNextStageAndChosenInTheGarage) {
  Load(5);
  const Color ownCoat = PlayerBody();
  EXPECT_FALSE(Wearing("Scarf"));
  WinTheFight();
  Click("NextStageButton");
  Simulate(1.2f);
  EXPECT_FLOAT_EQ(GameObject::Find("clearSlider")->GetComponent<Slider>()->value(), 1.0f);
  EXPECT_TRUE(Showing("unlockMsg"));
  EXPECT_TRUE(Showing("LoseItButton"));
  EXPECT_FALSE(Showing("PrizeNextButton"));
  Click("UnlockButton");

  // The win-a-car screen presents the skin just won, with the way on and no way back.
  EXPECT_EQ(Shown(), "WinACarUI");
  EXPECT_EQ(TextOf("Title"), "NEW COAT!");
  EXPECT_TRUE(Showing("ShowcaseCard1"));
  EXPECT_FALSE(Showing("ShowcaseCard0"));
  EXPECT_FALSE(Showing("WinACarBackButton"));
  EXPECT_TRUE(shop().IsItemUnlocked("CatSkin", 1));
  EXPECT_EQ(shop().GetSelectedItem("CatSkin"), 1);
  EXPECT_EQ(shop().GetPrizeIndex(), 2);
  Click("WearPrizeButton");
  ASSERT_TRUE(Reloaded());

  NextStage();
  EXPECT_EQ(FindObjectOfType<CommonManager>()->level, 6);
  EXPECT_EQ(FindObjectOfType<Wardrobe>()->worn(), 1);
  const Color snowy = PlayerBody();
  EXPECT_NE(snowy.r + snowy.g + snowy.b, ownCoat.r + ownCoat.g + ownCoat.b);
  EXPECT_TRUE(Wearing("Scarf"));
  for (Cat* cat : FindObjectsOfType<Cat>(true)) {
    if (cat->isPlayer) continue;
    for (const auto& body : cat->catBodys) {
      EXPECT_NE(body->sharedMaterial()->color.b, snowy.b) << "the rival never wears a prize";
    }
  }

  // The garage lists both owned skins; the cat's own coat is chosen back for the next stage.
  Click("GarageButton");
  for (const char* card : {"SkinCard0", "SkinCard1"})
    EXPECT_TRUE(CardPiece(card, "Look")) << card << " shows its look";
  EXPECT_TRUE(CardPiece("SkinCard2", "Locked"));
  EXPECT_EQ(CardText("SkinCard1", "State"), "WEARING");
  EXPECT_TRUE(Showing("WearSkinButton0"));
  EXPECT_FALSE(Showing("WearSkinButton1")) << "the skin worn has no button";
  EXPECT_FALSE(Showing("WearSkinButton2")) << "a prize still to win cannot be chosen";
  Click("WearSkinButton0");
  EXPECT_EQ(shop().GetSelectedItem("CatSkin"), 0);
  EXPECT_FALSE(Showing("WearSkinButton0"));
  EXPECT_TRUE(Showing("WearSkinButton1"));
  EXPECT_EQ(CardText("SkinCard0", "State"), "NEXT STAGE");
  EXPECT_TRUE(Wearing("Scarf")) << "worn until the stage ends";
  Click("GarageBackButton");
  FindObjectOfType<CommonManager>()->Restart();
  Step(1);
  NextStage();
  EXPECT_FALSE(Wearing("Scarf"));
  EXPECT_FLOAT_EQ(PlayerBody().r, ownCoat.r);
}

TEST_F(GameScenePrizes, LosingThePrizeLeadsOnWithTheSamePrizeStillToWin) {
  Load(5);
  WinTheFight();
  Click("NextStageButton");
  Simulate(1.2f);
  Click("LoseItButton");
  ASSERT_TRUE(Reloaded());
  NextStage();
  EXPECT_FALSE(shop().IsItemUnlocked("CatSkin", 1));
  EXPECT_EQ(shop().GetPrizeIndex(), 1);
  EXPECT_FALSE(Wearing("Scarf"));
}

TEST_F(GameScenePrizes, TheMainScreensPrizeScreenShowsTheWayThereAndNeverOffersThePrize) {
  Load(5);
  Click("PrizeButton");
  EXPECT_EQ(Shown(), "PrizeUI");
  EXPECT_TRUE(Showing("PrizePreview"));
  EXPECT_FALSE(Showing("PrizeProgress"));
  EXPECT_EQ(TextOf("PreviewText"), "CLEAR THIS LEVEL TO WIN");
  EXPECT_FLOAT_EQ(GameObject::Find("previewSlider")->GetComponent<Slider>()->value(), 0.8f);
  Simulate(3);
  EXPECT_FALSE(Showing("UnlockButton"));
  Click("SeePrizeButton");
  EXPECT_EQ(TextOf("Title"), "YOUR NEXT PRIZE");
  EXPECT_EQ(TextOf("Hint"), "CLEAR LEVEL 5 TO WIN IT");
  EXPECT_TRUE(Showing("ShowcaseCard1"));
  EXPECT_FALSE(Showing("WearPrizeButton"));
  Click("WinACarBackButton");
  EXPECT_EQ(Shown(), "PrizeUI");
}

TEST_F(GameScenePrizes, AfterTwentyMinutesAwayThePanelPaysTheGoldDoubledAndHoldsThePresses) {
  Load(1);
  Focus(false);
  fakes.clock->Advance(25 * 60);
  Focus(true);
  EXPECT_TRUE(Showing("offlineUI"));
  EXPECT_EQ(TextOf("goldText"), "300");
  EXPECT_FALSE(Showing("originalGoldButton")) << "the plain choice comes after 2 s";
  // A press off the card is the panel's: the fight does not start under it.
  TapAt({20, 20, 0});
  EXPECT_EQ(Shown(), "MainUI");
  const int gold = shop().GetGold();
  Click("offlineGold2XButton");
  EXPECT_FALSE(Showing("offlineUI"));
  EXPECT_EQ(shop().GetGold(), gold + 300);
  EXPECT_EQ(Shown(), "MainUI");
}

TEST_F(GameScenePrizes, LosingFocusSchedulesTheRemindersAndRegainingItCancelsThem) {
  Load(1);
  EXPECT_EQ(fakes.notifications->channels.size(), 1u);
  Focus(false);
  std::vector<std::string> titles;
  for (const LocalNotificationRequest& n : fakes.notifications->scheduled)
    titles.push_back(n.title);
  EXPECT_EQ(titles, (std::vector<std::string>{"We miss you!", "A new coat awaits",
                                              "Gold for coming back", "Rematch time!"}));
  Focus(true);
  EXPECT_TRUE(fakes.notifications->scheduled.empty());
}

}  // namespace
}  // namespace paw
