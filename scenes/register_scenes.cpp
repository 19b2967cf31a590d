// Scene registration: one line per scene.
#include "scenes/register_scenes.h"

#include "platform/engine.h"
#include "scenes/sandbox_scene.h"

namespace paw {

void RegisterScenes() {
  DeclareSandboxSettings();
  SceneManager::Register(kSandboxScene, &BuildSandboxScene);
}

}  // namespace paw
