// The objects of one hierarchy, parents before children.
#include "engine/object_subtree.h"

#include "platform/engine/game_object.h"

namespace paw::detail {

void AppendSubtree(GameObject& root, std::vector<GameObject*>& out) {
  out.push_back(&root);
  for (Transform* child : root.transform().children())
    AppendSubtree(child->gameObject(), out);
}

}  // namespace paw::detail
