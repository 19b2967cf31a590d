// The backgrounds of "GameScene".
#include "scenes/game_scene_backgrounds.h"

#include <string>

#include "platform/physics.h"
#include "platform/render.h"
#include "scenes/rig_builder.h"

namespace paw {

std::vector<Ref<GameObject>> BuildGameBackgrounds() {
  const Color grounds[] = {
      {0.45f, 0.62f, 0.38f, 1}, {0.85f, 0.76f, 0.55f, 1}, {0.86f, 0.9f, 0.95f, 1}};
  std::vector<Ref<GameObject>> backgrounds;
  for (int i = 0; i < 3; ++i) {
    GameObject& root = GameObject::Create("Background" + std::to_string(i));
    GameObject& floor = GameObject::Create("Ground", &root.transform());
    floor.layer = LayerMask::NameToLayer("Ground");
    floor.transform().localPosition = {0, -0.1f, 1.0f};
    floor.AddComponent<BoxCollider>().size = {24, 0.2f, 24};
    RigBuilder(floor).AddSkin(floor, MeshBuilder::Box({24, 0.2f, 24}),
                              {MakeMaterial("Ground", grounds[i])});
    backgrounds.emplace_back(&root);
  }
  return backgrounds;
}

}  // namespace paw
