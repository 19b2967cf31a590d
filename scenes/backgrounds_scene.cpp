// "Backgrounds": the cameras stand where the fight scenes put theirs, the main one from the
// side (as in CatSparring) and the ball one behind the cat's right shoulder (as in
// BallPractice); only the chosen one is switched on. The background's sky paints both.
#include "scenes/backgrounds_scene.h"

#include <string>

#include "platform/render.h"
#include "scenes/background_prefabs.h"
#include "scenes/cat_rig.h"

namespace paw {

namespace {
constexpr char kIndex[] = "Backgrounds.index";
constexpr char kCamera[] = "Backgrounds.camera";
constexpr char kFighters[] = "Backgrounds.fighters";

GameObject& MainCamera() {
  GameObject& camera = GameObject::Create("MainCamera");
  camera.transform().localPosition = {5.5f, 1.5f, kCatFightDistance * 0.5f};
  camera.transform().localRotation = Quat::Euler(9, -90, 0);
  camera.AddComponent<Camera>().fieldOfView = 50;
  return camera;
}

GameObject& BallCamera() {
  GameObject& camera = GameObject::Create("BallCamera");
  const Vec3 target{0.05f, 0.6f, 0.8f};
  const Quat rotation = Quat::Euler(10, -62, 0);
  camera.transform().localPosition = target - rotation * Vec3::forward() * 5.0f;
  camera.transform().localRotation = rotation;
  camera.AddComponent<Camera>().fieldOfView = 50;
  return camera;
}
}  // namespace

void RegisterBackgrounds() {
  DeclareCatRigSettings();
  Settings::Declare(kIndex, 0,
                    "Backgrounds: the background shown (0 meadow, 1 beach, 2 snowy night; "
                    "wrapped like a level group)");
  Settings::Declare(kCamera, std::string("main"),
                    "Backgrounds: the view, main (from the side of the fight) or ball (from "
                    "behind the cat's right shoulder)");
  Settings::Declare(kFighters, true, "Backgrounds: stand-in cats where a stage puts them");
  SceneManager::Register(kBackgroundsScene, &BuildBackgroundsScene);
}

void BuildBackgroundsScene() {
  BuildBackground(Settings::GetInt(kIndex));

  const std::string view = Settings::GetString(kCamera);
  const bool ballView = view == "ball";
  if (!ballView && view != "main")
    Log::Error("Backgrounds.camera: no view \"" + view + "\" (main or ball); showing main");
  if (Settings::GetBool(kFighters)) {
    BuildCatRig({.name = "PlayerCat", .side = CatSide::Player, .layer = "Player"});
    if (!ballView)
      BuildCatRig({.name = "EnemyCat",
                   .side = CatSide::Opponent,
                   .layer = "Enemy",
                   .position = {0, 0, kCatFightDistance},
                   .yawDegrees = 180});
  }

  GameObject& light = GameObject::Create("Light");
  light.transform().localRotation = Quat::Euler(50, -30, 0);
  light.AddComponent<Light>();

  GameObject& main = MainCamera();
  GameObject& ball = BallCamera();
  (ballView ? ball : main).tag = "MainCamera";
  (ballView ? main : ball).SetActive(false);
}

}  // namespace paw
