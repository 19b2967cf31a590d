// The states read from one animation file: what an animator adds when it loads the file.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace paw {

class AnimationClip;

struct ParsedStates {
  std::optional<std::string> defaultState;
  std::vector<std::pair<std::string, std::shared_ptr<const AnimationClip>>> states;
};

/// The states of a well-formed animation file, read in one pass without building a JSON
/// tree. Anything it does not expect (a fault, an escape in a name, a repeated member, text
/// beyond ASCII) gives none: the full reader then reads the file and says what is wrong.
/// Where it gives states they are the full reader's to the bit.
std::optional<ParsedStates> QuickReadStates(std::string_view text);

/// The states of an animation file, or none with the fault logged in one line naming
/// `sourceName`. `quickFirst` tries the quick path before the full reader.
std::optional<ParsedStates> ReadAnimationStates(std::string_view json, std::string_view sourceName,
                                                bool quickFirst = true);

}  // namespace paw
