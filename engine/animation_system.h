// AnimationSystem: the animators' hook into the runtime, one per runtime. Every animator
// signs in when it is made and out when it dies; once per frame, in the runtime's animation
// phase, the system evaluates the active ones in the order they were made. This class is the
// only place that knows which runtime slot animation runs in.
#pragma once

#include <vector>

#include "engine/runtime.h"
#include "platform/animation.h"

namespace paw {

class AnimationSystem final : public Subsystem {
 public:
  /// The current runtime's animation system, hooked into the runtime when first asked for.
  static AnimationSystem& Instance();
  AnimationSystem();

  void Add(Animator& animator);
  void Remove(Animator& animator);
  size_t animatorCount() const { return animators_.size(); }

  void Animate(float dt) override;

 private:
  std::vector<Animator*> animators_;
};

}  // namespace paw
