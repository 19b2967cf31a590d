// FighterStateName: the cat and the animal go through the same five states, Ready, Normal,
// Attack, Dead and Win, numbered alike; this names them once for both (the state routines
// "On<name>" and the trace use these names).
#pragma once

#include <string_view>
#include <type_traits>

namespace paw {

template <class State>
requires std::is_enum_v<State> std::string_view FighterStateName(State state) {
  switch (static_cast<int>(state)) {
    case 0:
      return "Ready";
    case 1:
      return "Normal";
    case 2:
      return "Attack";
    case 3:
      return "Dead";
    case 4:
      return "Win";
  }
  return "";
}

}  // namespace paw
