// "GameScene" under a careless player: seeded runs of random taps (on empty space and on
// controls, greyed out or not), clicks of whatever button is up, the space key and the window
// going away and coming back, over several stages. Every stage decided is settled once, with
// the outcome it was decided with; the free gold is paid at most once in 150 s; time never
// stays paused once nobody holds the pause.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "economy/shop.h"
#include "engine/ui_system.h"
#include "match/common_manager.h"
#include "platform/ui.h"
#include "scenes/game_scene.h"
#include "screens/ui_manager.h"
#include "tests/support/fake_services.h"
#include "tests/support/game_scene_fixture.h"

namespace paw {
namespace {

enum class Outcome { Undecided, Clear, Failed };

struct StageLog {
  int level = 0;
  Outcome decided = Outcome::Undecided;
  int clears = 0, failures = 0;  // stage ends sent to analytics
};

class RandomPlayer : public GameSceneFixture {
 public:
  explicit RandomPlayer(unsigned seed) : random_(seed) {
    // Free offers pay at once with ads off; weak fighters on both sides make many stages.
    for (const char* setting :
         {"ADManager.isADEnable=false", "PlayerCat.energy=6", "CatGame.enemyCatEnergyBase=4",
          "CatGame.enemyCatEnergyMax=4", "CatGame.ballEnergyBase=2", "CatGame.ballEnergyMax=2",
          "CatGame.animalEnergyBase=4", "CatGame.animalEnergyMax=4"}) {
      const std::string text = setting;
      const auto eq = text.find('=');
      EXPECT_FALSE(Settings::SetFromText(text.substr(0, eq), text.substr(eq + 1)));
    }
    runtime().LoadSceneNow(kGameSceneName);
  }

  void Play(int frames) {
    for (int frame = 0; frame < frames; ++frame) {
      Act();
      Step();
      Observe();
    }
  }

  /// The player comes back, resumes and waits: whatever was decided settles.
  void Finish() {
    if (!hasFocus_) runtime().PostFocus(true);
    hasFocus_ = true;
    Step();
    if (UIManager* ui = FindObjectOfType<UIManager>(); ui && ui->paused) ui->ResumeGame();
    // The fight may go on and decide the stage meanwhile: long enough for it to settle.
    for (int frame = 0; frame < 3000; ++frame) {
      Step();
      Observe();
      const StageLog& last = stages.back();
      const bool settled = last.clears + last.failures > 0;
      if ((last.decided != Outcome::Undecided && settled) ||
          (last.decided == Outcome::Undecided && frame > 1200))
        break;
    }
    CloseStage();
  }

  std::vector<StageLog> stages;
  int freeGoldGrants = 0;
  int decidedStages = 0;

 private:
  int Draw(int below) { return std::uniform_int_distribution<int>(0, below - 1)(random_); }

  std::vector<Button*> ButtonsUp() {
    std::vector<Button*> up;
    for (Button* b : FindObjectsOfType<Button>())
      if (b->isActiveAndEnabled() && b->canvas()) up.push_back(b);
    return up;
  }

  void Act() {
    InputFrame& next = runtime().nextInput();
    next.pointerHeld = false;
    const int roll = Draw(1000);
    if (roll < 100) {
      // A tap: on empty space or on a button, greyed out or not.
      const std::vector<Button*> up = ButtonsUp();
      // Mostly where no control is (a strike, the tap that opens the fight), now and then
      // anywhere or right on a button.
      Vec3 at = EventSystem::EmptySpot();
      if (Draw(20) == 0) at = {static_cast<float>(Draw(540)), static_cast<float>(Draw(960)), 0};
      if (!up.empty() && Draw(20) == 0) {
        const Rect r = up[static_cast<size_t>(Draw(static_cast<int>(up.size())))]->screenRect();
        at = {r.x + r.width / 2, r.y + r.height / 2, 0};
      }
      next.pointerPosition = at;
      next.pointerDown = next.pointerUp = true;
    } else if (roll < 103) {
      const std::vector<Button*> up = ButtonsUp();
      if (!up.empty())
        UiSystem::Instance().QueueClick(
            *up[static_cast<size_t>(Draw(static_cast<int>(up.size())))]);
    } else if (roll < 113) {
      next.keysDown[static_cast<size_t>(KeyCode::Space)] = true;
    } else if (roll < 116) {
      hasFocus_ = !hasFocus_;
      runtime().PostFocus(hasFocus_);
    }
  }

  void Observe() {
    CommonManager* game = CommonManager::commonManager.get();
    // A stage settled on its way out (a restart) sent its end in this frame.
    ReadStageEnds();
    if (game != current_.get()) {
      CloseStage();
      current_ = game;
      if (game) stages.push_back({game->level});
    }
    if (!game || stages.empty()) return;
    StageLog& stage = stages.back();
    if (stage.decided == Outcome::Undecided && (game->isStageClear || game->isStageFailed))
      stage.decided = game->isStageFailed ? Outcome::Failed : Outcome::Clear;
    // The free gold: 300 at once, never twice within 150 s of real time.
    if (const Shop* shop = FindObjectOfType<Shop>()) {
      const int gold = shop->GetGold();
      if (lastGold_ && gold - *lastGold_ == 300) {
        ++freeGoldGrants;
        EXPECT_TRUE(lastFreeGold_ < 0 || Time::realtimeSinceStartup() - lastFreeGold_ >= 150)
            << "free gold paid twice within 150 s";
        lastFreeGold_ = Time::realtimeSinceStartup();
      }
      lastGold_ = gold;
    }
    // Time stands still only while someone holds it: the player's pause or a window away.
    if (const UIManager* ui = FindObjectOfType<UIManager>(); ui && Time::timeScale() == 0) {
      EXPECT_TRUE(ui->paused || !hasFocus_) << "time stays paused with nobody holding it";
    }
  }

  void ReadStageEnds() {
    for (; analyticsSeen_ < fakes.analytics->calls.size(); ++analyticsSeen_) {
      if (stages.empty()) continue;
      const std::string& call = fakes.analytics->calls[analyticsSeen_];
      stages.back().clears += call.starts_with("progression complete");
      stages.back().failures += call.starts_with("progression fail");
    }
  }

  void CloseStage() {
    if (stages.empty() || closed_ == stages.size()) return;
    closed_ = stages.size();
    const StageLog& s = stages.back();
    SCOPED_TRACE("stage " + std::to_string(stages.size()) + ", level " + std::to_string(s.level));
    EXPECT_LE(s.clears + s.failures, 1) << "a stage settled twice";
    if (s.decided == Outcome::Undecided) return;
    ++decidedStages;
    EXPECT_EQ(s.clears, s.decided == Outcome::Clear ? 1 : 0) << "decided, never settled as such";
    EXPECT_EQ(s.failures, s.decided == Outcome::Failed ? 1 : 0);
  }

  FakeServices fakes;
  std::mt19937 random_;
  Ref<CommonManager> current_;
  size_t analyticsSeen_ = 0;
  size_t closed_ = 0;
  std::optional<int> lastGold_;
  double lastFreeGold_ = -1;
  bool hasFocus_ = true;
};

class GameSceneRandomInput : public ::testing::TestWithParam<unsigned> {};

TEST_P(GameSceneRandomInput, EveryDecidedStageSettlesAsDecidedAndNothingIsPaidTwice) {
  RandomPlayer player(GetParam());
  player.Play(15000);
  player.Finish();
  EXPECT_GE(player.stages.size(), 3u) << "the run went through several stages";
  EXPECT_GE(player.decidedStages, 4);
  EXPECT_EQ(Time::timeScale(), 1) << "time runs once the player is back and resumed";
}

INSTANTIATE_TEST_SUITE_P(Seeds, GameSceneRandomInput, ::testing::Values(1u, 2u, 3u, 4u));

}  // namespace
}  // namespace paw
