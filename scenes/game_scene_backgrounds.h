// The backgrounds of "GameScene": one per level group in turn, each a root object that the
// stage component shows or hides.
#pragma once

#include <vector>

#include "platform/engine.h"

namespace paw {

/// Builds every background, all active; the stage keeps one.
std::vector<Ref<GameObject>> BuildGameBackgrounds();

}  // namespace paw
