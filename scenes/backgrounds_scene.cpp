// "Backgrounds": the cameras are the game's (BuildGameCameras), so what shows here is what a
// stage shows; only the chosen view is switched on. The background's sky paints them all.
#include "scenes/backgrounds_scene.h"

#include <string>

#include "platform/render.h"
#include "scenes/background_prefabs.h"
#include "scenes/cat_rig.h"
#include "scenes/game_cameras.h"

namespace paw {

namespace {
// These keys tie the two public functions together: RegisterBackgrounds declares them with
// defaults, and BuildBackgroundsScene reads them back each time it builds.
constexpr char kIndex[] = "Backgrounds.index";
constexpr char kCamera[] = "Backgrounds.camera";
constexpr char kFighters[] = "Backgrounds.fighters";

// Side and Front are both seen through the main camera, while Ball switches to the ball camera.
enum class View { Side, Front, Ball };

// Matching is exact and case-sensitive, so "Front" logs the error and gives Side; "main" is
// accepted as another word for side.
View ViewNamed(const std::string& name) {
  if (name == "side" || name == "main") return View::Side;
  if (name == "front") return View::Front;
  if (name == "ball") return View::Ball;
  Log::Error("Backgrounds.camera: no view \"" + name + "\" (side, front or ball); showing side");
  return View::Side;
}

// Side and Front keep the main camera on and differ only in which entry of views is active. Those
// entries are found by object name, so renaming "SideView" or "FrontView" would leave that view
// switched off. Ball matches neither, so both go off.
void ShowView(const GameCameras& cameras, View view) {
  cameras.ballCamera->SetActive(view == View::Ball);
  cameras.mainCamera->SetActive(view != View::Ball);
  for (GameObject* each : cameras.views)
    each->SetActive((each->name == "SideView" && view == View::Side) ||
                    (each->name == "FrontView" && view == View::Front));
}
}  // namespace

void RegisterBackgrounds() {
  DeclareCatRigSettings();
  Settings::Declare(kIndex, 0,
                    "Backgrounds: the background shown (0 meadow, 1 beach, 2 snowy night; "
                    "wrapped like a level group)");
  Settings::Declare(kCamera, std::string("side"),
                    "Backgrounds: the view, side or front (the main camera's views) or ball "
                    "(the ball camera)");
  Settings::Declare(kFighters, true, "Backgrounds: stand-in cats where a stage puts them");
  SceneManager::Register(kBackgroundsScene, &BuildBackgroundsScene);
}

void BuildBackgroundsScene() {
  BuildBackground(Settings::GetInt(kIndex));

  // Read before the cats are built, because the view decides whether the opponent appears.
  const View view = ViewNamed(Settings::GetString(kCamera));
  if (Settings::GetBool(kFighters)) {
    BuildCatRig({.name = "PlayerCat", .side = CatSide::Player, .layer = "Player"});
    // The ball view leaves the opponent out; otherwise it stands kCatFightDistance along z, turned
    // half round.
    if (view != View::Ball)
      BuildCatRig({.name = "EnemyCat",
                   .side = CatSide::Opponent,
                   .layer = "Enemy",
                   .position = {0, 0, kCatFightDistance},
                   .yawDegrees = 180});
  }

  // Where the game's sun shines from; the background tints it.
  GameObject& light = GameObject::Create("Sun");
  light.transform().localRotation = Quat::Euler(50, -40, 0);
  light.AddComponent<Light>();

  ShowView(BuildGameCameras(), view);
}

}  // namespace paw
