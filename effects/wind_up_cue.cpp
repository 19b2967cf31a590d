// WindUpCue: only the start of an attack lights the glow; an attack that goes on holds no
// glow of its own, so a rival that attacks again and again flashes once each time.
#include "effects/wind_up_cue.h"

#include <algorithm>

namespace paw {

void WindUpCue::Update() {
  const bool now = attacking && attacking();
  if (now && !wasAttacking_) {
    glowLeft_ = windUpSeconds;
    Show(glowStrength);
  } else if (glowLeft_ > 0) {
    glowLeft_ = std::max(glowLeft_ - Time::deltaTime(), 0.0f);
    const float u = windUpSeconds > 0 ? glowLeft_ / windUpSeconds : 0;
    Show(glowStrength * u);
  }
  wasAttacking_ = now;
}

void WindUpCue::Show(float strength) {
  for (const Ref<Renderer>& r : renderers)
    if (Renderer* renderer = r.get())
      renderer->overlayColor = {glowColor.r, glowColor.g, glowColor.b, strength};
}

}  // namespace paw
