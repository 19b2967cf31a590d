// AnimationSystem: the list of live animators and the per-frame pass over the active ones.
#include "engine/animation_system.h"

#include <algorithm>

namespace paw {

AnimationSystem& AnimationSystem::Instance() {
  return Runtime::Current().PerRun<AnimationSystem>();
}

AnimationSystem::AnimationSystem() {
  // Made by Runtime::Owned on the current runtime, and lives as long as that runtime.
  Runtime::Current().AddSubsystem(*this);
}

void AnimationSystem::Add(Animator& animator) {
  animators_.push_back(&animator);
}

void AnimationSystem::Remove(Animator& animator) {
  std::erase(animators_, &animator);
}

void AnimationSystem::Animate(float dt) {
  // Evaluation only writes bone transforms and never calls game code, so the list cannot
  // change during the pass.
  for (Animator* animator : animators_)
    if (animator->isActiveAndEnabled()) animator->Evaluate(dt);
}

}  // namespace paw
