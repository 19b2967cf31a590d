// "AnimalSparring": the player's cat at the origin facing +z on its stand, the animal that
// AnimalSparring.animal picks in front of it. The energies are the scene's own: the cat's
// small enough that a round ends (it lasts a few of the animal's attacks), the animal's and
// its attack power the component defaults.
#include "scenes/animal_sparring_scene.h"

#include <algorithm>
#include <string>

#include "platform/physics.h"
#include "platform/render.h"
#include "scenes/animal_prefabs.h"
#include "scenes/cat_rig.h"
#include "scenes/rig_builder.h"

namespace paw {

namespace {
constexpr char kAnimal[] = "AnimalSparring.animal";
constexpr char kPlayerEnergy[] = "AnimalSparring.playerEnergy";
constexpr char kAnimalEnergy[] = "AnimalSparring.animalEnergy";
constexpr char kAnimalAttackPower[] = "AnimalSparring.animalAttackPower";

void BuildFloor() {
  GameObject& floor = GameObject::Create("Floor");
  floor.layer = LayerMask::NameToLayer("Ground");
  floor.transform().localPosition = {0, -0.05f, 0.5f};
  floor.AddComponent<BoxCollider>().size = {16, 0.1f, 12};
  RigBuilder(floor).AddSkin(floor, MeshBuilder::Box({16, 0.1f, 12}),
                            {MakeMaterial("Floor", {0.45f, 0.62f, 0.38f, 1})});
}

// From the side, so both profiles show and nothing hides where they meet; far enough back
// that the bear fits upright on a portrait screen.
void BuildCamera(float liftedBy, float animalHeight) {
  const Vec3 target{0.05f, liftedBy * 0.5f + animalHeight * 0.5f, 0.45f};
  const float yaw = -90, pitch = 8;
  const float distance = 3.2f + animalHeight * 1.2f;
  const Quat rotation = Quat::Euler(pitch, yaw, 0);
  GameObject& camera = GameObject::Create("MainCamera");
  camera.tag = "MainCamera";
  camera.transform().localPosition = target - rotation * Vec3::forward() * distance;
  camera.transform().localRotation = rotation;
  camera.AddComponent<Camera>().fieldOfView = 50;
}
}  // namespace

void RegisterAnimalSparring() {
  DeclareCatRigSettings();
  const Animal defaults;
  Settings::Declare(kAnimal, 0, "AnimalSparring: the animal, 0 penguin, 1 dog, 2 bear");
  Settings::Declare(kPlayerEnergy, 100.0f,
                    "AnimalSparring: energy of the player's cat (in place of PlayerCat.energy, "
                    "so a round ends)");
  Settings::Declare(kAnimalEnergy, defaults.energy, "AnimalSparring: energy of the animal");
  Settings::Declare(kAnimalAttackPower, defaults.attackPower,
                    "AnimalSparring: energy one hit of the animal takes from the cat");
  SceneManager::Register(kAnimalSparringScene, &BuildAnimalSparringScene);
}

void BuildAnimalSparringScene() {
  const AnimalKind kind = AnimalKindAt(Settings::GetInt(kAnimal));
  const float height = AnimalPlayerHeight(kind);
  BuildFloor();
  BuildAnimalStand(kind, {});

  Cat& player = BuildCatRig({.name = "PlayerCat",
                             .side = CatSide::Player,
                             .layer = "Player",
                             .position = {0, height, 0}});
  player.energy = Settings::GetFloat(kPlayerEnergy);
  Animal& animal = BuildAnimal(kind, FaceCat(kind, {}));
  animal.energy = Settings::GetFloat(kAnimalEnergy);
  animal.attackPower = Settings::GetFloat(kAnimalAttackPower);

  GameObject& light = GameObject::Create("Light");
  light.transform().localRotation = Quat::Euler(50, -40, 0);
  light.AddComponent<Light>();

  // The view takes in whichever is taller: the animal, or the cat on its stand.
  BuildCamera(height, std::max(AnimalHeight(kind), height + 1.0f));
}

}  // namespace paw
