// HitSoundCue: energy that goes up (a continue carried over) sounds like nothing.
#include "effects/hit_sound_cue.h"

namespace paw {

void HitSoundCue::Start() {
  last_ = energy ? energy() : 0;
}

void HitSoundCue::Update() {
  if (!energy) return;
  const float now = energy();
  const float drop = last_ - now;
  last_ = now;
  AudioSource* s = source.get();
  if (!(drop > 0) || !s || Time::time() - lastSoundTime_ < minInterval) return;
  lastSoundTime_ = Time::time();
  s->PlayOneShot(drop >= hardDrop ? hardClip : softClip);
}

}  // namespace paw
