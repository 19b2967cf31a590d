// The rival's strength level by level: the factor on each level's opponent cat's energy, an
// animal's energy and attack power, or the number, harm and pace of the balls, on top of the stage
// component's scaling from level 0 to CatGame.maxStage. Every level
// is the same fight each time it is played (the shared generator is seeded with the level),
// so each one was tuned on its own with scripts/tune-levels, which rewrites the table in
// level_strength_table.cpp.
#pragma once

#include <vector>

namespace paw {

/// The factors of levels 1, 2, 3 ...; the stage component gives later levels the last one.
std::vector<float> LevelStrengthTable();

}  // namespace paw
