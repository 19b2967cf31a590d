// "BallPractice": the game manager first (it loads the level the thrower picks its ball by),
// then the player's cat at the origin facing +z and the thrower ahead of it. The level is
// the game's test level: BallPractice.level is saved as "Level" when the manager wakes, so
// levels 2, 5 and 8 give the beach, tennis and bowling balls.
#include "scenes/ball_practice_scene.h"

#include "economy/shop.h"
#include "match/common_manager.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "scenes/ball_prefabs.h"
#include "scenes/cat_rig.h"
#include "scenes/rig_builder.h"
#include "services/orvo_google_review.h"

namespace paw {

namespace {
constexpr char kLevel[] = "BallPractice.level";
constexpr char kPlayerEnergy[] = "BallPractice.playerEnergy";
constexpr char kBallEnergy[] = "BallPractice.ballEnergy";
constexpr char kBallAttackPower[] = "BallPractice.ballAttackPower";

void BuildFloor() {
  GameObject& floor = GameObject::Create("Floor");
  floor.layer = LayerMask::NameToLayer("Ground");
  floor.transform().localPosition = {0, -0.05f, 1.0f};
  floor.AddComponent<BoxCollider>().size = {16, 0.1f, 14};
  RigBuilder(floor).AddSkin(floor, MeshBuilder::Box({16, 0.1f, 14}),
                            {MakeMaterial("Floor", {0.45f, 0.62f, 0.38f, 1})});
}
}  // namespace

void RegisterBallPractice() {
  DeclareCatRigSettings();
  const BallManager defaults;
  Settings::Declare(kLevel, 2,
                    "BallPractice: the level the ball is picked by (2 beach, 5 tennis, 8 bowling)");
  Settings::Declare(kPlayerEnergy, 30.0f,
                    "BallPractice: energy of the player's cat (in place of PlayerCat.energy, so "
                    "a round ends)");
  Settings::Declare(kBallEnergy, 10.0f,
                    "BallPractice: energy of the ball opponent, one per beaten ball");
  Settings::Declare(kBallAttackPower, defaults.attackPower,
                    "BallPractice: energy a ball that reaches the cat takes from it");
  SceneManager::Register(kBallPracticeScene, &BuildBallPracticeScene);
}

void BuildBallPracticeScene() {
  // Creation order is waking order: the level is loaded before the thrower starts.
  auto& manager = GameObject::Create("CommonManager").AddComponent<CommonManager>();
  manager.testLevel = true;
  manager.level = Settings::GetInt(kLevel);

  BuildFloor();
  Cat& player = BuildCatRig({.name = "PlayerCat", .side = CatSide::Player, .layer = "Player"});
  player.energy = Settings::GetFloat(kPlayerEnergy);
  BallManager& thrower = BuildBallManager(BallThrowOrigin({}), player, manager);
  thrower.energy = Settings::GetFloat(kBallEnergy);
  thrower.attackPower = Settings::GetFloat(kBallAttackPower);

  GameObject& light = GameObject::Create("Light");
  light.transform().localRotation = Quat::Euler(50, -40, 0);
  light.AddComponent<Light>();

  // From behind the cat's right shoulder, so the whole flight from the thrower to the cat
  // shows with the cat in front.
  GameObject& camera = GameObject::Create("BallCamera");
  camera.tag = "MainCamera";
  const Vec3 target{0.05f, 0.6f, 0.8f};
  const Quat rotation = Quat::Euler(10, -62, 0);
  camera.transform().localPosition = target - rotation * Vec3::forward() * 5.0f;
  camera.transform().localRotation = rotation;
  camera.AddComponent<Camera>().fieldOfView = 50;
}

}  // namespace paw
