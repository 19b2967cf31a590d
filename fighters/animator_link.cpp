// AnimatorLink: straight forwarding; the Animator reports unknown states itself.
#include "fighters/animator_link.h"

namespace paw {

void AnimatorLink::Play(std::string_view state) {
  if (animator) animator->Play(state);
}

void AnimatorLink::CrossFade(std::string_view state, float normalizedTransition) {
  if (animator) animator->CrossFade(state, normalizedTransition);
}

}  // namespace paw
