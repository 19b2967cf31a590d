// The backgrounds of "GameScene": one per level group in turn, each a root object that the
// stage component shows or hides. A stage builds only the one its level shows.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/engine.h"

namespace paw {

/// One entry per background, in turn; only entry `shown` is built (active), the others stay
/// empty.
std::vector<Ref<GameObject>> BuildGameBackgrounds(std::size_t shown);

}  // namespace paw
