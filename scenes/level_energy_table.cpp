// Written by scripts/tune-levels: one factor a level, from level 1.
#include "scenes/level_energy_table.h"

namespace paw {

std::vector<float> LevelEnergyTable() {
  return {
      0.979f, 2.000f, 2.000f, 1.297f, 0.354f, 1.091f, 1.139f, 2.828f,  // levels 1-8
      1.114f, 0.707f, 1.414f, 2.828f, 1.000f, 1.000f, 2.798f, 1.682f,  // levels 9-16
      1.414f, 0.479f, 0.545f, 2.828f, 1.000f, 0.545f, 0.500f, 2.181f,  // levels 17-24
      0.707f, 1.000f, 1.477f, 0.707f, 1.189f, 0.707f, 0.738f, 0.297f,  // levels 25-32
      1.000f, 0.595f, 1.000f, 0.251f, 0.648f, 2.000f, 0.324f, 0.545f,  // levels 33-40
      0.707f, 1.000f, 0.859f, 0.707f, 0.479f, 0.545f, 1.189f, 0.354f,  // levels 41-48
      0.595f, 1.000f, 1.022f, 1.354f, 0.707f, 0.500f, 0.500f, 1.000f,  // levels 49-56
      0.354f, 1.139f, 0.500f, 1.189f, 1.542f, 0.500f, 0.324f, 0.707f,  // levels 57-64
      1.189f, 0.841f, 0.545f, 0.420f, 0.420f, 1.091f, 0.500f, 0.297f,  // levels 65-72
      0.545f, 1.000f, 1.664f, 0.621f, 0.500f, 0.255f, 0.489f, 0.707f,  // levels 73-80
      0.297f, 0.707f, 1.000f, 1.000f, 0.841f, 0.500f, 1.874f, 0.297f,  // levels 81-88
      1.000f, 0.420f, 0.841f, 1.189f, 1.000f, 0.420f, 0.500f, 1.091f,  // levels 89-96
      0.805f, 1.000f, 0.459f, 0.500f,                                  // levels 97-100
  };
}

}  // namespace paw
