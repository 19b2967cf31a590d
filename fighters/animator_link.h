// AnimatorLink: plugs the engine's Animator into a fighter. The animal and the balls ask for
// states through AnimationPlayerLink; this forwards each request to the Animator that poses
// the rig's bones.
#pragma once

#include <string_view>

#include "fighters/animation_player_link.h"
#include "platform/animation.h"
#include "platform/engine.h"

namespace paw {

class AnimatorLink : public Behaviour<AnimatorLink, AnimationPlayerLink> {
 public:
  /// The player of the rig's bone tree; without one the requests are dropped.
  Ref<Animator> animator;

  void Play(std::string_view state) override;
  void CrossFade(std::string_view state, float normalizedTransition) override;
};

}  // namespace paw
