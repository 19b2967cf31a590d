// Scene wiring checks: where a component takes the references the scene sets (the screen
// manager's screens, the offers' links, the stage set-up's fighters and bars), one that is
// missing is broken wiring, never a silent skip: one error line names the component and the
// field, once, when the component wakes or starts; the component then does without it.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "platform/log.h"

namespace paw {

/// The text of a wiring error line, for tests that look for one.
inline constexpr std::string_view kMissingWiring = " is not wired in the scene";

/// Logs one line for each field of `component` that the scene left unset (false).
inline void CheckWiring(std::string_view component,
                        std::initializer_list<std::pair<std::string_view, bool>> fields) {
  for (const auto& [field, wired] : fields)
    if (!wired)
      Log::Error(std::string(component) + "." + std::string(field) + std::string(kMissingWiring));
}

}  // namespace paw
