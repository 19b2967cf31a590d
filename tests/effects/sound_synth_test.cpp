// The synthesizer: a tone has the pitch it is asked for and glides where it is told, every
// layer fades to nothing by its end, noise sits in its band, the loudness tools do what they
// say, and the same recipe makes the same samples.
#include "effects/sound_synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace paw {
namespace {

constexpr int kRate = 44100;

/// Upward zero crossings in [from, to) seconds: the pitch times the span.
int Crossings(const std::vector<float>& s, float from, float to) {
  int n = 0;
  for (auto i = static_cast<size_t>(from * kRate) + 1; i < static_cast<size_t>(to * kRate); ++i)
    if (s[i - 1] < 0 && s[i] >= 0) ++n;
  return n;
}

float Peak(const std::vector<float>& s, float from, float to) {
  float peak = 0;
  for (auto i = static_cast<size_t>(from * kRate); i < static_cast<size_t>(to * kRate); ++i)
    peak = std::max(peak, std::abs(s[i]));
  return peak;
}

struct ToneCase {
  SoundSynth::Wave wave;
  float hz;
};

class SoundSynthTone : public ::testing::TestWithParam<ToneCase> {};

TEST_P(SoundSynthTone, EveryWaveHasThePitchAskedFor) {
  SoundSynth synth(1.0f);
  synth.Tone(GetParam().wave, 0, 1.0f, GetParam().hz, GetParam().hz, 0.5f, 0.01f, 0.9f);
  // Over the held middle half-second.
  EXPECT_NEAR(Crossings(synth.samples(), 0.2f, 0.7f), GetParam().hz * 0.5f, 2);
}

INSTANTIATE_TEST_SUITE_P(Waves, SoundSynthTone,
                         ::testing::Values(ToneCase{SoundSynth::Wave::Sine, 440},
                                           ToneCase{SoundSynth::Wave::Triangle, 300},
                                           ToneCase{SoundSynth::Wave::Square, 220},
                                           ToneCase{SoundSynth::Wave::Saw, 100}));

TEST(SoundSynthTest, AGlideGoesFromTheFirstPitchToTheLast) {
  SoundSynth synth(1.0f);
  synth.Tone(SoundSynth::Wave::Sine, 0, 1.0f, 200, 800, 0.5f, 0.001f, 0.95f);
  const int early = Crossings(synth.samples(), 0.0f, 0.1f);
  const int late = Crossings(synth.samples(), 0.85f, 0.95f);
  EXPECT_NEAR(early, 21, 3);  // about 200 Hz, a little more by 0.1 s
  EXPECT_NEAR(late, 70, 4);   // 200 x 4^0.9: about 700 Hz, 0.1 s short of the end
  EXPECT_GT(late, early * 3);
}

TEST(SoundSynthTest, ALayerRisesFromSilenceAndHasFadedToNothingByItsEnd) {
  SoundSynth synth(0.6f);
  synth.Tone(SoundSynth::Wave::Square, 0.1f, 0.4f, 300, 300, 1, 0.01f);
  const std::vector<float>& s = synth.samples();
  EXPECT_EQ(Peak(s, 0, 0.1f), 0) << "silent before it starts";
  EXPECT_GT(Peak(s, 0.11f, 0.15f), 0.8f);
  EXPECT_LT(Peak(s, 0.49f, 0.5f), 0.01f) << "faded by its end";
  EXPECT_EQ(Peak(s, 0.5f, 0.6f), 0) << "silent after it";
  EXPECT_LT(std::abs(s[static_cast<size_t>(0.1f * kRate)]), 0.01f) << "no click at its start";
}

/// How much a sound moves from sample to sample against how loud it is: for a sine it grows
/// with the pitch, so it tells a high sound from a low one.
float Brightness(const std::vector<float>& s, float from, float to) {
  double change = 0, level = 0;
  for (auto i = static_cast<size_t>(from * kRate) + 1; i < static_cast<size_t>(to * kRate); ++i) {
    change += std::abs(s[i] - s[i - 1]);
    level += std::abs(s[i]);
  }
  return static_cast<float>(change / level);
}

TEST(SoundSynthTest, NoiseThroughAHighBandIsFarBrighterThanThroughALowOne) {
  SoundSynth low(0.5f), high(0.5f);
  low.Noise(0, 0.5f, 200, 200, 1, 0.01f, 0.3f);
  high.Noise(0, 0.5f, 4000, 4000, 1, 0.01f, 0.3f);
  EXPECT_GT(Brightness(high.samples(), 0.1f, 0.3f), 5 * Brightness(low.samples(), 0.1f, 0.3f));
  EXPECT_GT(Peak(low.samples(), 0.1f, 0.3f), 0) << "and both are heard";
  EXPECT_GT(Peak(high.samples(), 0.1f, 0.3f), 0);
}

TEST(SoundSynthTest, NormalizeSetsThePeakAndSaturateKeepsWithinIt) {
  SoundSynth synth(0.3f);
  synth.Tone(SoundSynth::Wave::Sine, 0, 0.3f, 440, 440, 0.2f, 0.01f, 0.5f).Normalize(0.8f);
  EXPECT_NEAR(Peak(synth.samples(), 0, 0.3f), 0.8f, 1e-4f);
  synth.Saturate(3);
  EXPECT_LE(Peak(synth.samples(), 0, 0.3f), 1.0f);
  EXPECT_GT(Peak(synth.samples(), 0, 0.3f), 0.8f) << "saturation makes it louder, not quieter";
}

TEST(SoundSynthTest, TheSameRecipeMakesTheSameSamplesAndTheClipKeepsThem) {
  auto make = [] {
    return SoundSynth(0.2f)
        .Noise(0, 0.2f, 500, 2000, 1, 0.01f, 0.5f)
        .Tone(SoundSynth::Wave::Saw, 0, 0.2f, 100, 50, 0.5f)
        .Make("recipe");
  };
  const auto a = make(), b = make();
  EXPECT_EQ(a->samples, b->samples);
  EXPECT_EQ(a->name, "recipe");
  EXPECT_EQ(a->sampleRate, kRate);
  EXPECT_NEAR(a->length(), 0.2f, 1e-4f);
}

}  // namespace
}  // namespace paw
