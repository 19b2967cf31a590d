// SoundCue: the first value read is where it starts from, so a stage that begins with the
// watched thing already true plays nothing.
#include "effects/sound_cue.h"

namespace paw {

void SoundCue::Start() {
  last_ = watch ? watch() : 0;
}

void SoundCue::Update() {
  if (!watch) return;
  const int now = watch();
  bool fire = false;
  switch (when) {
    case When::Rises:
      fire = last_ == 0 && now != 0;
      break;
    case When::Changes:
      fire = now != last_ && now != 0;
      break;
    case When::Grows:
      fire = now > last_;
      break;
  }
  if (AudioSource* s = source.get()) {
    if (fire) {
      if (clip)
        s->PlayOneShot(clip, volume);
      else
        s->Play();
    }
    if (stopWhenZero && now == 0 && last_ != 0) s->Stop();
  }
  last_ = now;
}

}  // namespace paw
