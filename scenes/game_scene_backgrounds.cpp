// The backgrounds of "GameScene", in the order level groups take them.
#include "scenes/game_scene_backgrounds.h"

#include "scenes/background_prefabs.h"

namespace paw {

std::vector<Ref<GameObject>> BuildGameBackgrounds() {
  std::vector<Ref<GameObject>> backgrounds;
  for (int i = 0; i < kBackgroundCount; ++i)
    backgrounds.emplace_back(&BuildBackground(i));
  return backgrounds;
}

}  // namespace paw
