// The objects of one hierarchy, parents before children: what waking, switching on and off,
// destroying and scene unloads all walk.
#pragma once

#include <vector>

namespace paw {

class GameObject;

namespace detail {

// Every object of the subtree rooted at `root`, parents before children, added to `out`.
void AppendSubtree(GameObject& root, std::vector<GameObject*>& out);

}  // namespace detail
}  // namespace paw
