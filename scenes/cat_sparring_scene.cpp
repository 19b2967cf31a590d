// "CatSparring": the player's cat at the origin facing +z, the opponent where a stage puts
// it. The energies are the scene's own, small enough that a sparring round ends.
#include "scenes/cat_sparring_scene.h"

#include "platform/physics.h"
#include "platform/render.h"
#include "scenes/cat_rig.h"

namespace paw {

namespace {
constexpr char kPlayerEnergy[] = "CatSparring.playerEnergy";
constexpr char kEnemyEnergy[] = "CatSparring.enemyEnergy";
constexpr char kEnemyColor[] = "CatSparring.enemyColor";
}  // namespace

void RegisterCatSparring() {
  DeclareCatRigSettings();
  Settings::Declare(
      kPlayerEnergy, 40.0f,
      "CatSparring: energy of the player's cat (in place of PlayerCat.energy, so a round ends)");
  Settings::Declare(kEnemyEnergy, 40.0f,
                    "CatSparring: energy of the opponent cat (in place of EnemyCat.energy)");
  Settings::Declare(kEnemyColor, 1, "CatSparring: colour index of the opponent cat");
  SceneManager::Register(kCatSparringScene, &BuildCatSparringScene);
}

void BuildCatSparringScene() {
  GameObject& floor = GameObject::Create("Floor");
  floor.layer = LayerMask::NameToLayer("Ground");
  floor.transform().localPosition = {0, -0.05f, 0.4f};
  // Wide enough to reach past the bottom of the camera view.
  floor.AddComponent<BoxCollider>().size = {16, 0.1f, 10};
  floor.AddComponent<MeshFilter>().sharedMesh = MeshBuilder::Box({16, 0.1f, 10});
  auto& floorLook = floor.AddComponent<MeshRenderer>();
  auto floorMaterial = std::make_shared<Material>();
  floorMaterial->name = "Floor";
  floorMaterial->color = {0.45f, 0.62f, 0.38f, 1};
  floorLook.sharedMaterials = {floorMaterial};

  Cat& player = BuildCatRig({.name = "PlayerCat", .side = CatSide::Player, .layer = "Player"});
  player.energy = Settings::GetFloat(kPlayerEnergy);
  Cat& enemy = BuildCatRig({.name = "EnemyCat",
                            .side = CatSide::Opponent,
                            .layer = "Enemy",
                            .position = {0, 0, kCatFightDistance},
                            .yawDegrees = 180});
  enemy.energy = Settings::GetFloat(kEnemyEnergy);
  if (!enemy.bodyMaterials.empty()) {
    const int count = static_cast<int>(enemy.bodyMaterials.size());
    enemy.SelectColor(((Settings::GetInt(kEnemyColor) % count) + count) % count);
  }

  GameObject& light = GameObject::Create("Light");
  light.transform().localRotation = Quat::Euler(50, -30, 0);
  light.AddComponent<Light>();

  // From the side, far enough back that both cats show nose to tail on a portrait screen.
  GameObject& camera = GameObject::Create("MainCamera");
  camera.tag = "MainCamera";
  camera.transform().localPosition = {5.5f, 1.5f, kCatFightDistance * 0.5f};
  camera.transform().localRotation = Quat::Euler(9, -90, 0);
  camera.AddComponent<Camera>().fieldOfView = 50;
}

}  // namespace paw
