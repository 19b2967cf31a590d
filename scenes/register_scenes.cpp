// Scene registration: one line per scene.
#include "scenes/register_scenes.h"

#include "platform/engine.h"
#include "scenes/animal_sparring_scene.h"
#include "scenes/backgrounds_scene.h"
#include "scenes/ball_practice_scene.h"
#include "scenes/cat_sparring_scene.h"
#include "scenes/game_scene.h"
#include "scenes/playground_scene.h"
#include "scenes/render_demo_scene.h"
#include "scenes/sandbox_scene.h"

namespace paw {

// Ties scene names to the functions that build them. The sandbox, render demo and playground
// builders go to SceneManager as function addresses, so passing them builds nothing yet; the other
// scenes do their part through their own register functions.
void RegisterScenes() {
  DeclareSandboxSettings();
  SceneManager::Register(kSandboxScene, &BuildSandboxScene);
  RegisterGameScene();
  RegisterCatSparring();
  RegisterAnimalSparring();
  RegisterBallPractice();
  SceneManager::Register(kRenderDemoScene, &BuildRenderDemoScene);
  SceneManager::Register(kPlaygroundScene, &BuildPlaygroundScene);
  RegisterBackgrounds();
}

}  // namespace paw
