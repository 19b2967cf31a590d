// Written by scripts/tune-levels: one factor a level, from level 1.
#include "scenes/level_strength_table.h"

namespace paw {

std::vector<float> LevelStrengthTable() {
  return {1.0f};
}

}  // namespace paw
