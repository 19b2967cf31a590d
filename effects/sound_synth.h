// SoundSynth: makes a sound clip from a few layers of tones and noise, so that the game's
// sounds are made in code (when first heard) and none has to be shipped as a file. Each layer has
// its own start, length, pitch glide and envelope (a short rise, then a fall to silence at
// its end); noise is shaped by a band filter that sweeps with it. The same calls make the
// same samples on every run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio.h"

namespace paw {

class SoundSynth {
 public:
  enum class Wave { Sine, Triangle, Square, Saw };

  /// A clip of `seconds` at `sampleRate`, silent to begin with.
  explicit SoundSynth(float seconds, int sampleRate = 44100);

  /// A tone from `start` for `length` seconds whose pitch glides from `fromHz` to `toHz`
  /// (evenly in musical steps), at `gain`; it rises over `attack` seconds, then fades away by
  /// its end (`sustain` 0: from the start of the fade, 1: held until near the end).
  SoundSynth& Tone(Wave wave, float start, float length, float fromHz, float toHz, float gain,
                   float attack = 0.004f, float sustain = 0);
  /// Noise through a band filter whose centre sweeps from `fromHz` to `toHz`, shaped like a
  /// tone; `width` 0.2 is a narrow hiss, 1.5 a broad one.
  SoundSynth& Noise(float start, float length, float fromHz, float toHz, float gain,
                    float attack = 0.004f, float width = 0.7f);
  /// A wobble of the loudness from `start` on: `rateHz` times a second, by `depth` (0..1).
  SoundSynth& Tremolo(float start, float rateHz, float depth);
  /// Rounds the loud parts off: a harder, grittier sound for `drive` above 1.
  SoundSynth& Saturate(float drive);
  /// Scales the whole clip so that its loudest sample is `peak`.
  SoundSynth& Normalize(float peak);

  /// The samples so far, as a clip called `name`.
  std::shared_ptr<AudioClip> Make(std::string name) const;
  /// A clip called `name` of `seconds` whose samples `recipe` makes (with a SoundSynth of
  /// that length) the first time they are heard.
  static std::shared_ptr<AudioClip> OnFirstUse(std::string name, float seconds,
                                               std::function<std::vector<float>()> recipe,
                                               int sampleRate = 44100);
  /// How many samples a clip of `seconds` has.
  static std::size_t Frames(float seconds, int sampleRate);
  const std::vector<float>& samples() const { return samples_; }

 private:
  float Envelope(float t, float length, float attack, float sustain) const;

  int sampleRate_;
  std::vector<float> samples_;
  std::uint32_t noiseState_ = 0x9e3779b9u;
};

}  // namespace paw
