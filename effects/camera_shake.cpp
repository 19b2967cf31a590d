// CameraShake: two sines at unrelated rates, so the shake wanders instead of swinging along
// one line, scaled by the square of what is left of the kick.
#include "effects/camera_shake.h"

#include <algorithm>
#include <cmath>

namespace paw {

void CameraShake::Start() {
  if (cameras.empty())
    for (Camera* camera : FindObjectsOfType<Camera>(/*includeInactive=*/true))
      cameras.emplace_back(camera);
}

void CameraShake::Kick(float strength) {
  strength_ = std::min(strength_ + strength, 1.5f);
}

void CameraShake::Update() {
  if (strength_ <= 0) return;
  const float dt = Time::unscaledDeltaTime();
  strength_ = std::max(strength_ - dt / std::max(duration, 1e-3f), 0.0f);
  phase_ += dt;
  const float size = amplitude * strength_ * strength_;
  Apply({size * std::sin(phase_ * 83.0f), size * std::sin(phase_ * 61.0f + 1.3f)});
}

void CameraShake::Apply(Vec2 offset) {
  for (const Ref<Camera>& c : cameras)
    if (Camera* camera = c.get()) camera->shakeOffset = offset;
}

}  // namespace paw
