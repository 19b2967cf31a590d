// The stage component: what a level's set-up leaves active, scaled and moved right after the
// scene wakes (before any fighter starts), and the outcome flags and bars it derives from the
// energies in every frame.
#include "match/cat_game.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "economy/shop.h"
#include "fighters/animal.h"
#include "fighters/ball_manager.h"
#include "fighters/cat.h"
#include "match/common_manager.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "services/orvo_google_review.h"
#include "tests/support/fake_services.h"
#include "tests/support/scene_fixture.h"

namespace paw {
namespace {

using EnemyType = CatGame::EnemyType;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// Steps and frames of 1/64 s: exactly one physics step per frame.
constexpr float kStep = 1.0f / 64;
constexpr Vec3 kPlayerAt{1, 0.25f, 2};
constexpr Vec3 kCameraAt{0, 3, -4};
constexpr float kPlayerEnergy = 1000;
// The height each animal of the stage asks the player to stand at, by index.
constexpr float kHeights[] = {1.5f, 2.25f};

// How many of each the scene offers; the defaults make every kind wrap at its own group.
struct Shape {
  int backgrounds = 3;
  int animals = 2;
  int colours = 2;
};

// A bare stage: the game manager, then the stage component, then the fighters without rigs,
// the backgrounds, the cameras and the two bars. Everything starts in the opposite state of
// what some stage wants, so each activation and deactivation shows.
struct Stage {
  explicit Stage(const Shape& shape) {
    manager = &GameObject::Create("CommonManager").AddComponent<CommonManager>();
    game = &GameObject::Create("CatGame").AddComponent<CatGame>();

    player = &GameObject::Create("PlayerCat").AddComponent<Cat>();
    player->transform().SetPosition(kPlayerAt);
    player->energy = kPlayerEnergy;

    enemy = &GameObject::Create("EnemyCat").AddComponent<Cat>();
    enemy->isPlayer = false;
    enemy->minAttackRand = enemy->maxAttackRand = 1 << 30;  // strikes only by a huge fluke
    enemy->gameObject().SetActive(false);
    auto material = [](std::string name) {
      auto m = std::make_shared<Material>();
      m->name = std::move(name);
      return m;
    };
    plain = material("Plain");
    for (int i = 0; i < shape.colours; ++i) {
      enemy->bodyMaterials.push_back(material("Body" + std::to_string(i)));
      enemy->furMaterials.push_back(material("Fur" + std::to_string(i)));
      enemy->eyeMaterials.push_back(material("Eye" + std::to_string(i)));
    }
    auto& body =
        GameObject::Create("EnemyBody", &enemy->transform()).AddComponent<SkinnedMeshRenderer>();
    body.sharedMaterials = {plain};
    enemy->catBodys = {&body};

    GameObject& thrower = GameObject::Create("BallManager");
    thrower.SetActive(false);
    balls = &thrower.AddComponent<BallManager>();
    balls->commonManager = manager;
    balls->playerCat = player;
    balls->minSpawnTime = balls->maxSpawnTime = 100;
    GameObject::Create("BallTemplate", &thrower.transform()).AddComponent<Ball>();

    for (int i = 0; i < shape.animals; ++i) {
      auto& animal = GameObject::Create("Animal" + std::to_string(i)).AddComponent<Animal>();
      animal.playerHeight = kHeights[i];
      animal.randomMinRange = animal.randomMaxRange = 1 << 30;
      animals.push_back(&animal);
    }
    for (int i = 0; i < shape.backgrounds; ++i)
      backgrounds.push_back(&GameObject::Create("Background" + std::to_string(i)));

    camera = &GameObject::Create("CameraRig");
    camera->transform().SetPosition(kCameraAt);
    mainCamera = &GameObject::Create("MainCamera");
    mainCamera->SetActive(false);
    ballCamera = &GameObject::Create("BallCamera");
    playerBar = &GameObject::Create("PlayerEnergy").AddComponent<Slider>();
    enemyBar = &GameObject::Create("EnemyEnergy").AddComponent<Slider>();

    game->commonManager = manager;
    game->playerEnergy = playerBar;
    game->enemyEnergy = enemyBar;
    game->catPlayer = player;
    game->catEnemy = enemy;
    game->ballManager = balls;
    for (Animal* animal : animals)
      game->animals.emplace_back(animal);
    for (GameObject* background : backgrounds)
      game->backgrounds.emplace_back(background);
    game->camera = camera;
    game->mainCamera = mainCamera;
    game->ballCamera = ballCamera;
  }

  CommonManager* manager;
  CatGame* game;
  Cat* player;
  Cat* enemy;
  std::shared_ptr<Material> plain;
  BallManager* balls;
  std::vector<Animal*> animals;
  std::vector<GameObject*> backgrounds;
  GameObject* camera;
  GameObject* mainCamera;
  GameObject* ballCamera;
  Slider* playerBar;
  Slider* enemyBar;
};

class CatGameTest : public ::testing::Test {
 protected:
  CatGameTest() {
    Time::SetFixedDeltaTime(kStep);
    fixture_.SetFrameDelta(kStep);
  }

  /// Loads a stage at the saved `level` and wakes it; no frame has run yet.
  Stage& Load(int level, Shape shape = {}, std::function<void(CatGame&)> tune = {}) {
    fixture_.store().SetInt("Level", level);
    stage_.reset();
    fixture_.LoadScene("CatGameTest.Stage", [this, shape, tune] {
      stage_ = std::make_unique<Stage>(shape);
      if (tune) tune(*stage_->game);
    });
    return *stage_;
  }

  SceneFixture fixture_;
  FakeServices services_;
  std::unique_ptr<Stage> stage_;
};

struct SetUpCase {
  int level;
  EnemyType type;
  int background;
  int animal;  // -1: none
  int colour;  // -1: the opponent cat keeps its scene colour
  float energy;
  float attack;  // the animal's or the balls'; none for a cat
};

TEST_F(CatGameTest, EachLevelWakesToItsOneBackgroundAndOneOpponentScaledWithTheLevel) {
  // Three backgrounds, two animals and two colours, so every kind wraps at its own group.
  const SetUpCase cases[] = {
      {1, EnemyType::ENEMY_CAT, 0, -1, 0, 5.1f, 0},
      {2, EnemyType::ENEMY_BALL, 0, -1, -1, 5.2f, 1.16f},
      {3, EnemyType::ENEMY_ANIMAL, 0, 0, -1, 9.46f, 2},
      {4, EnemyType::ENEMY_CAT, 1, -1, 1, 5.4f, 0},
      {6, EnemyType::ENEMY_ANIMAL, 1, 1, -1, 8.92f, 2},
      // Group 7: past every count.
      {22, EnemyType::ENEMY_CAT, 1, -1, 1, 7.2f, 0},
      {24, EnemyType::ENEMY_ANIMAL, 1, 1, -1, 5.68f, 2},
      // From maxStage on, every scaled value is its maximum.
      {50, EnemyType::ENEMY_BALL, 1, -1, -1, 10, 5},
      {51, EnemyType::ENEMY_ANIMAL, 1, 0, -1, 1, 2},
      {52, EnemyType::ENEMY_CAT, 2, -1, 1, 10, 0},
      // Below 1 the game never goes; the set-up still picks entries of the lists.
      {0, EnemyType::ENEMY_ANIMAL, 0, 0, -1, 10, 2},
      {-2, EnemyType::ENEMY_CAT, 2, -1, 1, 5, 0},
      {-3, EnemyType::ENEMY_ANIMAL, 2, 1, -1, 10, 2},
  };
  for (const SetUpCase& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    Stage& s = Load(c.level);
    const bool isAnimal = c.type == EnemyType::ENEMY_ANIMAL;
    const bool isCat = c.type == EnemyType::ENEMY_CAT;
    const bool isBall = c.type == EnemyType::ENEMY_BALL;
    EXPECT_EQ(s.game->enemyType, c.type);

    for (int i = 0; i < static_cast<int>(s.backgrounds.size()); ++i)
      EXPECT_EQ(s.backgrounds[i]->activeSelf(), i == c.background) << "background " << i;
    for (int i = 0; i < static_cast<int>(s.animals.size()); ++i)
      EXPECT_EQ(s.animals[i]->gameObject().activeSelf(), i == c.animal) << "animal " << i;
    EXPECT_EQ(s.game->CurrentAnimal(), c.animal >= 0 ? s.animals[c.animal] : nullptr);
    EXPECT_EQ(s.enemy->gameObject().activeSelf(), isCat);
    EXPECT_EQ(s.balls->gameObject().activeSelf(), isBall);
    EXPECT_EQ(s.mainCamera->activeSelf(), !isBall);
    EXPECT_EQ(s.ballCamera->activeSelf(), isBall);

    if (isAnimal) {
      EXPECT_FLOAT_EQ(s.animals[c.animal]->energy, c.energy);
      EXPECT_FLOAT_EQ(s.animals[c.animal]->attackPower, c.attack);
    } else if (isCat) {
      EXPECT_FLOAT_EQ(s.enemy->energy, c.energy);
    } else {
      EXPECT_FLOAT_EQ(s.balls->energy, c.energy);
      EXPECT_FLOAT_EQ(s.balls->attackPower, c.attack);
    }
    EXPECT_EQ(s.enemy->catBodys[0]->sharedMaterial(),
              c.colour >= 0 ? s.enemy->bodyMaterials[c.colour] : s.plain);

    // Both bars start full: the energy is both the value and the maximum.
    EXPECT_FLOAT_EQ(s.enemyBar->maxValue, c.energy);
    EXPECT_FLOAT_EQ(s.enemyBar->value(), c.energy);
    EXPECT_EQ(s.playerBar->maxValue, kPlayerEnergy);
    EXPECT_EQ(s.playerBar->value(), kPlayerEnergy);
    EXPECT_EQ(s.player->energy, kPlayerEnergy) << "the player's energy is never scaled";

    // The player stands at the animal's height; the camera is raised by it.
    const float height = isAnimal ? kHeights[c.animal] : 0;
    const Vec3 player = s.player->transform().position();
    const Vec3 camera = s.camera->transform().position();
    EXPECT_EQ(player.x, kPlayerAt.x);
    EXPECT_EQ(player.y, isAnimal ? height : kPlayerAt.y);
    EXPECT_EQ(player.z, kPlayerAt.z);
    EXPECT_EQ(camera.x, kCameraAt.x);
    EXPECT_EQ(camera.y, kCameraAt.y + height);
    EXPECT_EQ(camera.z, kCameraAt.z);
  }
  EXPECT_TRUE(fixture_.errors().empty()) << fixture_.errors().front();
}

/// The stage's rival has `energy` and (an animal, the balls) `attack`.
void ExpectRival(const Stage& s, float energy, float attack) {
  switch (s.game->enemyType) {
    case EnemyType::ENEMY_BALL:
      EXPECT_FLOAT_EQ(s.balls->energy, energy);
      EXPECT_FLOAT_EQ(s.balls->attackPower, attack);
      break;
    case EnemyType::ENEMY_ANIMAL:
      ASSERT_NE(s.game->CurrentAnimal(), nullptr);
      EXPECT_FLOAT_EQ(s.game->CurrentAnimal()->energy, energy);
      EXPECT_FLOAT_EQ(s.game->CurrentAnimal()->attackPower, attack);
      break;
    case EnemyType::ENEMY_CAT:
      EXPECT_FLOAT_EQ(s.enemy->energy, energy);
      break;
    case EnemyType::ENEMYTYPE_COUNT:
      ADD_FAILURE() << "not a stage's type";
  }
}

TEST_F(CatGameTest, TheScenesScalingValuesReplaceTheDefaults) {
  struct Case {
    int level;
    float energy, attack;
  };
  // r = level / 10: 0.5, 0.6, 0.7, then held at 1.
  const Case cases[] = {{5, 9, 2}, {6, 8, 8}, {7, 13, 0}, {30, 0, 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    Stage& s = Load(c.level, {}, [](CatGame& game) {
      game.maxStage = 10;
      game.enemyCatEnergyBase = 6;
      game.enemyCatEnergyMax = 16;
      game.animalEnergyBase = 20;
      game.animalEnergyMax = 0;
      game.animalAttackBase = 2;
      game.animalAttackMax = 12;
      game.ballEnergyBase = 4;
      game.ballEnergyMax = 14;
      game.ballAttackBase = 1;
      game.ballAttackMax = 3;
    });
    ExpectRival(s, c.energy, c.attack);
  }
}

TEST_F(CatGameTest, EachLevelsEntryOfTheStrengthTableMakesItsRivalStrongerOrWeaker) {
  struct Case {
    const char* what;
    int level;
    float energy, attack;
  };
  // Flat values (10 energy, 2 attack) and the table {0.5, 2, 1.5, 0}.
  const Case cases[] = {
      {"a cat at half strength", 1, 5, 0},
      {"balls twice as many and twice as hard", 2, 20, 4},
      {"an animal one and a half times as strong", 3, 15, 3},
      {"a factor of 0 counts as none", 4, 10, 0},
      {"levels past the table take its last entry", 7, 10, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Stage& s = Load(c.level, {}, [](CatGame& game) {
      game.enemyCatEnergyBase = game.enemyCatEnergyMax = 10;
      game.animalEnergyBase = game.animalEnergyMax = 10;
      game.ballEnergyBase = game.ballEnergyMax = 10;
      game.animalAttackBase = game.animalAttackMax = 2;
      game.ballAttackBase = game.ballAttackMax = 2;
      game.opponentStrengthByLevel = {0.5f, 2, 1.5f, 0};
    });
    ExpectRival(s, c.energy, c.attack);
  }
  // The balls come faster in proportion (the stage's throws are 100 s apart), never quicker
  // than one in 0.8 s.
  struct Pace {
    float strength, seconds;
  };
  for (const Pace& p : {Pace{2, 50}, Pace{0.5f, 200}, Pace{1000, 0.8f}}) {
    SCOPED_TRACE(p.strength);
    Stage& s = Load(2, {}, [p](CatGame& game) { game.opponentStrengthByLevel = {p.strength}; });
    EXPECT_FLOAT_EQ(s.balls->minSpawnTime, p.seconds);
    EXPECT_FLOAT_EQ(s.balls->maxSpawnTime, p.seconds);
  }
}

struct OutcomeRow {
  float player, opponent;
  bool failed, clear;
};

// The energies of the first frame of a stage, and the outcome that frame decides.
const OutcomeRow kOutcomes[] = {
    {5, 4, false, false},    {5, 0, false, true},     {0, 4, true, false},
    {5, -0.5f, false, true}, {0, 0, true, false},      // a tie is a loss
    {-2, -3, true, false},   {kNaN, 4, false, false},  // not a number counts as above 0
    {5, kNaN, false, false}, {kNaN, -1, false, true}, {-1, kNaN, true, false},
};

float OnBar(float energy) {
  return energy > 0 ? energy : 0;
}

TEST_F(CatGameTest, TheFirstFrameThatBeatsASideDecidesTheStageForGoodAndALossWinsATie) {
  for (int level : {1, 2, 3}) {
    SCOPED_TRACE("level " + std::to_string(level));
    for (const OutcomeRow& row : kOutcomes) {
      SCOPED_TRACE("player " + std::to_string(row.player) + ", opponent " +
                   std::to_string(row.opponent));
      Stage& s = Load(level);
      Animal* current = s.game->CurrentAnimal();
      // Every opponent but this stage's one is beaten, so reading the wrong one shows.
      float* opponent = nullptr;
      s.enemy->energy = s.balls->energy = -1;
      for (Animal* animal : s.animals)
        animal->energy = -1;
      switch (s.game->enemyType) {
        case EnemyType::ENEMY_CAT:
          opponent = &s.enemy->energy;
          break;
        case EnemyType::ENEMY_BALL:
          opponent = &s.balls->energy;
          break;
        default:
          ASSERT_NE(current, nullptr);
          opponent = &current->energy;
      }
      // Flags the scene left raised are lowered by the first frame that decides nothing.
      s.manager->isStageClear = s.manager->isStageFailed = true;

      s.player->energy = row.player;
      *opponent = row.opponent;
      fixture_.Step();
      EXPECT_EQ(s.manager->isStageFailed, row.failed);
      EXPECT_EQ(s.manager->isStageClear, row.clear);

      // Later frames beat both sides (the rival's falling parts, a ball still in flight): a
      // decided stage keeps its outcome; an undecided one is decided now, as a tie.
      const bool decided = row.failed || row.clear;
      for (int frame = 0; frame < 3; ++frame) {
        s.player->energy = -1 - static_cast<float>(frame);
        *opponent = -2;
        fixture_.Step();
        EXPECT_EQ(s.manager->isStageFailed, decided ? row.failed : true);
        EXPECT_EQ(s.manager->isStageClear, decided && row.clear);
        EXPECT_EQ(s.playerBar->value(), OnBar(s.player->energy));
        EXPECT_EQ(s.enemyBar->value(), OnBar(*opponent));
        // Win again in every frame of a lost stage, and only then: a state set in this frame's
        // update has not had a physics step yet.
        for (Animal* animal : s.animals) {
          const bool winThisFrame =
              animal->currentState == AnimalState::Win && animal->stateTime == 0;
          EXPECT_EQ(winThisFrame, animal == current && s.manager->isStageFailed)
              << animal->gameObject().name;
        }
      }
    }
  }
}

// Until the tap that opens the fight (the game manager's BeginGame) the stage is held: the
// rival strikes, attacks and throws nothing, and the player's cat takes no hit; from the tap
// on, the fight runs.
TEST_F(CatGameTest, NobodyFightsUntilTheTapThatOpensTheFight) {
  for (int level : {1, 2, 3}) {
    SCOPED_TRACE("level " + std::to_string(level));
    Stage& s = Load(level, {}, [](CatGame& game) {
      // As eager as a rival gets: it strikes, attacks or throws at every chance.
      for (const Ref<Animal>& animal : game.animals) {
        animal->randomMinRange = animal->randomMaxRange = 1;
        animal->attackAnims = {"Attack"};
      }
      game.catEnemy->minAttackRand = game.catEnemy->maxAttackRand = 1;
      game.ballManager->minSpawnTime = game.ballManager->maxSpawnTime = 0.1f;
    });
    const auto rivalActs = [&] {
      switch (s.game->enemyType) {
        case EnemyType::ENEMY_CAT:
          return s.enemy->currentState == CatState::Attack;
        case EnemyType::ENEMY_ANIMAL:
          return s.game->CurrentAnimal()->currentState == AnimalState::Attack;
        default:
          return FindObjectsOfType<Ball>().size() > 1;  // the template and a thrown ball
      }
    };
    bool acted = false;
    for (int frame = 0; frame < 200; ++frame) {
      fixture_.Step();
      acted = acted || rivalActs();
    }
    EXPECT_FALSE(acted) << "the rival waited on the main screen";
    s.player->Attacked(Collision{}, 3);
    EXPECT_FLOAT_EQ(s.player->energy, kPlayerEnergy) << "the player's cat took no hit";

    s.manager->BeginGame();
    for (int frame = 0; frame < 200 && !acted; ++frame) {
      fixture_.Step();
      acted = rivalActs();
    }
    EXPECT_TRUE(acted) << "the fight began";
    s.player->Attacked(Collision{}, 3);
    EXPECT_FLOAT_EQ(s.player->energy, kPlayerEnergy - 3);
  }
}

TEST_F(CatGameTest, ACatThatHasWonTakesNoMoreHits) {
  Stage& s = Load(1);
  s.manager->BeginGame();
  fixture_.Step();
  s.player->Attacked(Collision{}, 2);
  ASSERT_FLOAT_EQ(s.player->energy, kPlayerEnergy - 2) << "the fight is on";
  s.enemy->energy = 0;
  fixture_.Step();
  ASSERT_TRUE(s.manager->isStageClear);
  s.player->Attacked(Collision{}, 2);  // a falling part of the beaten rival
  EXPECT_FLOAT_EQ(s.player->energy, kPlayerEnergy - 2);
}

TEST_F(CatGameTest, AStageWithoutBackgroundsAnimalsOrColoursSetsUpTheRest) {
  const Shape empty{.backgrounds = 0, .animals = 0, .colours = 0};
  {
    SCOPED_TRACE("animal stage with no animal");
    Stage& s = Load(3, empty);
    EXPECT_EQ(s.game->CurrentAnimal(), nullptr);
    EXPECT_FALSE(s.enemy->gameObject().activeSelf());
    EXPECT_FALSE(s.balls->gameObject().activeSelf());
    EXPECT_TRUE(s.mainCamera->activeSelf());
    EXPECT_EQ(s.player->transform().position().y, kPlayerAt.y);
    EXPECT_EQ(s.playerBar->value(), kPlayerEnergy);
    fixture_.Step();
    EXPECT_FALSE(s.manager->isStageClear) << "no opponent is no beaten opponent";
    EXPECT_FALSE(s.manager->isStageFailed);
    s.player->energy = 0;
    fixture_.Step();
    EXPECT_TRUE(s.manager->isStageFailed);
  }
  {
    SCOPED_TRACE("cat stage with no colours");
    Stage& s = Load(1, empty);
    EXPECT_TRUE(s.enemy->gameObject().activeSelf());
    EXPECT_EQ(s.enemy->catBodys[0]->sharedMaterial(), s.plain);
    EXPECT_FLOAT_EQ(s.enemy->energy, 5.1f);
    s.enemy->energy = 0;
    fixture_.Step();
    EXPECT_TRUE(s.manager->isStageClear);
  }
  EXPECT_TRUE(fixture_.errors().empty()) << fixture_.errors().front();
}

TEST_F(CatGameTest, AStageComponentWithoutReferencesRunsAndEachMissingOneIsReportedOnce) {
  CommonManager* manager = nullptr;
  CatGame* game = nullptr;
  fixture_.store().SetInt("Level", 2);
  fixture_.LoadScene("CatGameTest.Bare", [&] {
    manager = &GameObject::Create("CommonManager").AddComponent<CommonManager>();
    game = &GameObject::Create("CatGame").AddComponent<CatGame>();
    game->commonManager = manager;
  });
  EXPECT_EQ(game->enemyType, EnemyType::ENEMY_BALL);
  manager->isStageClear = manager->isStageFailed = true;
  fixture_.Step(2);
  EXPECT_FALSE(manager->isStageClear) << "no fighters, no outcome";
  EXPECT_FALSE(manager->isStageFailed);
  const std::vector<std::string> missing = {"CatGame.playerEnergy is not wired in the scene",
                                            "CatGame.enemyEnergy is not wired in the scene",
                                            "CatGame.catPlayer is not wired in the scene",
                                            "CatGame.catEnemy is not wired in the scene",
                                            "CatGame.ballManager is not wired in the scene",
                                            "CatGame.camera is not wired in the scene",
                                            "CatGame.mainCamera is not wired in the scene",
                                            "CatGame.ballCamera is not wired in the scene"};
  EXPECT_EQ(fixture_.errors(), missing) << "one line each, once";

  fixture_.LoadScene("CatGameTest.NoManager",
                     [&] { game = &GameObject::Create("CatGame").AddComponent<CatGame>(); });
  fixture_.Step(2);
  EXPECT_EQ(game->enemyType, EnemyType::ENEMY_CAT) << "set up as level 1";
  ASSERT_EQ(fixture_.errors().size(), 2 * missing.size() + 1);
  EXPECT_NE(fixture_.errors()[missing.size()].find("no game manager"), std::string::npos);
}

}  // namespace
}  // namespace paw
