// An animation player for fighter tests: it keeps every Play and CrossFade it is asked for,
// in order, as "Play Name" and "CrossFade Name 0.5".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "fighters/animation_player_link.h"

namespace paw {

class RecordingAnimationPlayer : public Behaviour<RecordingAnimationPlayer, AnimationPlayerLink> {
 public:
  void Play(std::string_view state) override { calls.push_back("Play " + std::string(state)); }
  void CrossFade(std::string_view state, float normalizedTransition) override {
    std::string line =
        "CrossFade " + std::string(state) + " " + std::to_string(normalizedTransition);
    line.erase(line.find_last_not_of('0') + 1);  // "0.500000" reads "0.5"
    calls.push_back(line);
  }
  std::vector<std::string> calls;
};

}  // namespace paw
