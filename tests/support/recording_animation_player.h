// An animation player for fighter tests: it keeps every Play and CrossFade it is asked for,
// in order, as "Play Name" and "CrossFade Name 0.5".
#pragma once

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "fighters/animation_player_link.h"

namespace paw {

class RecordingAnimationPlayer : public Behaviour<RecordingAnimationPlayer, AnimationPlayerLink> {
 public:
  void Play(std::string_view state) override { calls.push_back("Play " + std::string(state)); }
  void CrossFade(std::string_view state, float normalizedTransition) override {
    std::ostringstream line;
    line << "CrossFade " << state << " " << normalizedTransition;
    calls.push_back(line.str());
  }
  std::vector<std::string> calls;
};

}  // namespace paw
