// SoundSynth: phase accumulators for the tones (a glide changes the pitch without a click), two
// Chamberlin state-variable filters in a row for the noise, and an exponential fade that
// reaches about -60 dB at a layer's end.
#include "effects/sound_synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace paw {

namespace {
constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;

float Shape(SoundSynth::Wave wave, float phase) {  // phase in [0, 1)
  switch (wave) {
    case SoundSynth::Wave::Sine:
      return std::sin(kTwoPi * phase);
    case SoundSynth::Wave::Triangle:
      return 4 * std::abs(phase - 0.5f) - 1;
    case SoundSynth::Wave::Square:
      return phase < 0.5f ? 1.0f : -1.0f;
    case SoundSynth::Wave::Saw:
      return 2 * phase - 1;
  }
  return 0;
}

/// The pitch at `u` (0..1) of a glide from `from` to `to`, even in musical steps.
float Glide(float from, float to, float u) {
  return from * std::pow(to / from, u);
}
}  // namespace

SoundSynth::SoundSynth(float seconds, int sampleRate)
    : sampleRate_(sampleRate), samples_(Frames(seconds, sampleRate), 0) {}

std::size_t SoundSynth::Frames(float seconds, int sampleRate) {
  return static_cast<size_t>(std::max(seconds, 0.0f) * static_cast<float>(sampleRate));
}

float SoundSynth::Envelope(float t, float length, float attack, float sustain) const {
  if (t < 0 || t >= length) return 0;
  if (t < attack) return t / attack;
  const float fadeStart = attack + (length - attack) * std::clamp(sustain, 0.0f, 0.95f);
  if (t < fadeStart) return 1;
  const float u = (t - fadeStart) / std::max(length - fadeStart, 1e-4f);
  // -60 dB at the end, and a last short ramp to exactly nothing so the layer ends cleanly.
  return std::exp(-6.9f * u) * std::min(1.0f, (1 - u) * 20);
}

SoundSynth& SoundSynth::Tone(Wave wave, float start, float length, float fromHz, float toHz,
                             float gain, float attack, float sustain) {
  const float rate = static_cast<float>(sampleRate_);
  const auto first = static_cast<size_t>(std::max(start, 0.0f) * rate);
  const auto count = static_cast<size_t>(length * rate);
  float phase = 0;
  for (size_t i = 0; i < count && first + i < samples_.size(); ++i) {
    const float t = static_cast<float>(i) / rate;
    samples_[first + i] += Shape(wave, phase) * gain * Envelope(t, length, attack, sustain);
    phase += Glide(fromHz, toHz, t / length) / rate;
    phase -= std::floor(phase);
  }
  return *this;
}

SoundSynth& SoundSynth::Noise(float start, float length, float fromHz, float toHz, float gain,
                              float attack, float width) {
  const float rate = static_cast<float>(sampleRate_);
  const auto first = static_cast<size_t>(std::max(start, 0.0f) * rate);
  const auto count = static_cast<size_t>(length * rate);
  // Two filters one after the other: one alone lets through too much hiss far above its band.
  float low[2] = {0, 0}, band[2] = {0, 0};
  const float damping = std::clamp(width, 0.05f, 1.9f);
  for (size_t i = 0; i < count && first + i < samples_.size(); ++i) {
    const float t = static_cast<float>(i) / rate;
    // xorshift32: white noise in -1..1, the same on every run.
    noiseState_ ^= noiseState_ << 13;
    noiseState_ ^= noiseState_ >> 17;
    noiseState_ ^= noiseState_ << 5;
    const float white = static_cast<float>(noiseState_) / 2147483648.0f - 1.0f;
    const float centre = std::min(Glide(fromHz, toHz, t / length), rate * 0.2f);
    const float f = 2 * std::sin(std::numbers::pi_v<float> * centre / rate);
    float signal = white;
    for (int stage = 0; stage < 2; ++stage) {
      low[stage] += f * band[stage];
      const float high = signal - low[stage] - damping * band[stage];
      band[stage] += f * high;
      // Scaled back to the input's level at the centre of the band.
      signal = band[stage] * damping;
    }
    samples_[first + i] += signal * gain * Envelope(t, length, attack, 0);
  }
  return *this;
}

SoundSynth& SoundSynth::Tremolo(float start, float rateHz, float depth) {
  const float rate = static_cast<float>(sampleRate_);
  for (size_t i = static_cast<size_t>(std::max(start, 0.0f) * rate); i < samples_.size(); ++i) {
    const float t = static_cast<float>(i) / rate - start;
    samples_[i] *= 1 - depth * 0.5f * (1 - std::cos(kTwoPi * rateHz * t));
  }
  return *this;
}

SoundSynth& SoundSynth::Saturate(float drive) {
  const float norm = std::tanh(drive);
  for (float& s : samples_)
    s = std::tanh(s * drive) / norm;
  return *this;
}

SoundSynth& SoundSynth::Normalize(float peak) {
  float loudest = 0;
  for (float s : samples_)
    loudest = std::max(loudest, std::abs(s));
  if (loudest > 0)
    for (float& s : samples_)
      s *= peak / loudest;
  return *this;
}

std::shared_ptr<AudioClip> SoundSynth::Make(std::string name) const {
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  clip->sampleRate = sampleRate_;
  clip->samples = samples_;
  return clip;
}

std::shared_ptr<AudioClip> SoundSynth::OnFirstUse(std::string name, float seconds,
                                                  std::function<std::vector<float>()> recipe,
                                                  int sampleRate) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  clip->sampleRate = sampleRate;
  clip->recipeFrames = Frames(seconds, sampleRate);
  clip->recipe = std::move(recipe);
  return clip;
}

}  // namespace paw
