// The audio source's own logic, the mute switch and clips made on first use: sources go
// through the run's one mixer. A destroyed source needs no word to the mixer: its voices hold
// it by a Ref, which reads null.
#include "engine/audio_mixer.h"
#include "platform/audio.h"

namespace paw {

const std::vector<float>& AudioClip::Samples() {
  if (recipe) {
    samples = recipe();
    recipe = nullptr;
  }
  return samples;
}

void AudioSource::Awake() {
  if (playOnAwake) Play();
}

void AudioSource::Play() {
  if (!clip || !isActiveAndEnabled()) return;
  AudioMixer::Instance().Play(*this, clip, /*oneShot=*/false);
}

void AudioSource::Stop() {
  AudioMixer::Instance().Stop(*this);
}

bool AudioSource::isPlaying() const {
  return AudioMixer::Instance().IsPlaying(*this);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
  if (!oneShot || !isActiveAndEnabled()) return;
  AudioMixer::Instance().Play(*this, oneShot, /*oneShot=*/true, volumeScale);
}

void Audio::SetMuted(bool muted) {
  AudioMixer::Instance().SetMuted(muted);
}

bool Audio::muted() {
  return AudioMixer::Instance().muted();
}

}  // namespace paw
