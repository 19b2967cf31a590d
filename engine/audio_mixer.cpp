// AudioMixer: voices are mixed in the order they started; a clip at another rate than the
// mix is stepped through at the ratio of the two, reading between samples.
#include "engine/audio_mixer.h"

#include <algorithm>
#include <cmath>

#include "platform/services.h"

namespace paw {

namespace {
/// Headroom: a few loud sounds at once still fit in -1..1 before the limiter.
constexpr float kMasterGain = 0.7f;
/// Where the limiter starts to round a pile-up off, below 1.
constexpr float kKnee = 0.8f;

float Limit(float x) {
  const float a = std::abs(x);
  if (a <= kKnee) return x;
  const float limited = kKnee + (1 - kKnee) * std::tanh((a - kKnee) / (1 - kKnee));
  return x < 0 ? -limited : limited;
}
}  // namespace

AudioMixer& AudioMixer::Instance() {
  return Runtime::CurrentFor("the audio mixer").PerRun<AudioMixer>();
}

AudioMixer::AudioMixer() {
  voices_.reserve(kMaxVoices);
  // A quarter of a second: the most one frame mixes, so a stalled frame does not pile up work.
  scratch_.resize(static_cast<size_t>(kSampleRate / 4));
  Runtime::Current().AddSubsystem(*this);
}

void AudioMixer::Play(AudioSource& source, const std::shared_ptr<AudioClip>& clip, bool oneShot,
                      float volumeScale) {
  if (!clip || clip->frames() == 0) return;
  if (!oneShot) Stop(source);
  if (static_cast<int>(voices_.size()) >= kMaxVoices) {
    auto oldest =
        std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.oneShot; });
    voices_.erase(oldest != voices_.end() ? oldest : voices_.begin());
  }
  Voice voice;
  voice.source = Ref<AudioSource>(&source);
  voice.owner = &source;
  voice.clip = clip;
  voice.gain = source.volume * volumeScale;
  voice.loop = !oneShot && source.loop;
  voice.oneShot = oneShot;
  voices_.push_back(std::move(voice));
  if (listener_) listener_(*clip, source.gameObject());
}

void AudioMixer::Stop(const AudioSource& source) {
  std::erase_if(voices_, [&](const Voice& v) { return !v.oneShot && v.owner == &source; });
}

bool AudioMixer::IsPlaying(const AudioSource& source) const {
  return std::any_of(voices_.begin(), voices_.end(),
                     [&](const Voice& v) { return !v.oneShot && v.owner == &source && !Ended(v); });
}

bool AudioMixer::Ended(const Voice& v) const {
  if (!v.loop && v.position >= static_cast<double>(v.clip->frames())) return true;
  if (v.oneShot) return false;
  const AudioSource* source = v.source.get();
  return !source || !source->isActiveAndEnabled();
}

void AudioMixer::Mix(float* out, int frames) {
  std::fill(out, out + frames, 0.0f);
  for (Voice& v : voices_) {
    if (Ended(v)) continue;
    const std::vector<float>& samples = v.clip->Samples();
    const double size = static_cast<double>(samples.size());
    const double step = static_cast<double>(v.clip->sampleRate) / kSampleRate;
    // A source's own clip follows its volume as it changes.
    const float gain = v.oneShot ? v.gain : v.source->volume;
    for (int i = 0; i < frames; ++i) {
      if (v.position >= size) {
        if (!v.loop) break;
        v.position = std::fmod(v.position, size);
      }
      const auto at = static_cast<size_t>(v.position);
      const float frac = static_cast<float>(v.position - static_cast<double>(at));
      const float next = at + 1 < samples.size() ? samples[at + 1] : (v.loop ? samples[0] : 0.0f);
      out[i] += (samples[at] + (next - samples[at]) * frac) * gain;
      v.position += step;
    }
  }
  std::erase_if(voices_, [this](const Voice& v) { return Ended(v); });
  // Muted, everything plays on unheard.
  for (int i = 0; i < frames; ++i)
    out[i] = muted_ ? 0.0f : Limit(out[i] * kMasterGain);
}

void AudioMixer::Skip(int frames) {
  for (Voice& v : voices_) {
    if (Ended(v)) continue;
    const double size = static_cast<double>(v.clip->frames());
    v.position += static_cast<double>(v.clip->sampleRate) / kSampleRate * frames;
    if (v.loop && v.position >= size) v.position = std::fmod(v.position, size);
  }
  std::erase_if(voices_, [this](const Voice& v) { return Ended(v); });
}

void AudioMixer::EndFrame() {
  IAudioOutput* output = Services::Find<IAudioOutput>();
  int frames = 0;
  if (output) {
    frames = std::clamp(output->FramesWanted(), 0, static_cast<int>(scratch_.size()));
  } else {
    owedFrames_ += static_cast<double>(Time::unscaledDeltaTime()) * kSampleRate;
    frames = static_cast<int>(std::min(owedFrames_, static_cast<double>(scratch_.size())));
    owedFrames_ = std::min(owedFrames_ - frames, 1.0);
  }
  if (frames <= 0 || !output) {
    Skip(std::max(frames, 0));
    return;
  }
  Mix(scratch_.data(), frames);
  output->Write(scratch_.data(), frames);
}

}  // namespace paw
