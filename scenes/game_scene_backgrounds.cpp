// The backgrounds of "GameScene", in the order level groups take them; the others of a
// stage are never built, which is most of a load's work saved.
#include "scenes/game_scene_backgrounds.h"

#include "scenes/background_prefabs.h"

namespace paw {

std::vector<Ref<GameObject>> BuildGameBackgrounds(std::size_t shown) {
  std::vector<Ref<GameObject>> backgrounds(kBackgroundCount);
  if (shown < backgrounds.size())
    backgrounds[shown] = Ref<GameObject>(&BuildBackground(static_cast<int>(shown)));
  return backgrounds;
}

}  // namespace paw
