// AnimationPlayerLink: what a fighter needs of an animation player, and no more: play a
// named state at once or cross-fade to it. The animal and the balls hold one of these; a
// small component that derives from it and forwards to the real player of the rig's bone
// hierarchy plugs any player in.
#pragma once

#include <string_view>

#include "platform/engine.h"

namespace paw {

class AnimationPlayerLink : public ComponentFamily<AnimationPlayerLink> {
 public:
  /// Starts the state called `state` from its beginning.
  virtual void Play(std::string_view state) = 0;
  /// Blends into `state` over `normalizedTransition`, measured in the target state's
  /// normalised time.
  virtual void CrossFade(std::string_view state, float normalizedTransition) = 0;
};

}  // namespace paw
