// HitFeedback: Update runs after the frame's physics steps, so the contacts that cost the
// energy are the ones the parts noted in this frame.
#include "effects/hit_feedback.h"

namespace paw {

void HitFeedback::Start() {
  last_ = energy ? energy() : 0;
}

void HitFeedback::Update() {
  if (!energy) return;
  const float now = energy();
  const float drop = last_ - now;
  last_ = now;
  if (!(drop > 0)) return;
  for (const Ref<HitMarker>& p : parts) {
    HitMarker* part = p.get();
    if (!part || !part->TouchedThisFrame()) continue;
    part->Flash();
    if (HitPuffs* burst = puffs.get())
      burst->Burst(part->touchPoint(), puffColor,
                   part->touchPoint() - part->transform().position());
  }
  if (drop >= hardDrop)
    if (CameraShake* s = shake.get()) s->Kick();
}

}  // namespace paw
