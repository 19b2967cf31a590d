// The game's sounds as a player would hear them: every one made, named as the trace names it,
// audible but within full scale, ending in silence (no click when it stops); the offer's tune
// loops without a seam; and the hits and results sound as they should against each other.
#include "scenes/game_sounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

namespace paw {
namespace {

float Peak(AudioClip& clip) {
  float peak = 0;
  for (float s : clip.Samples())
    peak = std::max(peak, std::abs(s));
  return peak;
}

/// Root mean square over the whole clip.
float Energy(AudioClip& clip) {
  double sum = 0;
  for (float s : clip.Samples())
    sum += static_cast<double>(s) * s;
  return static_cast<float>(std::sqrt(sum / static_cast<double>(clip.samples.size())));
}

TEST(GameSoundsTest, EverySoundIsMadeNamedAudibleWithinFullScaleAndEndsInSilence) {
  std::set<std::string> names;
  for (int i = 0; i < kGameSoundCount; ++i) {
    const auto sound = static_cast<GameSound>(i);
    const auto& clip = GameSoundClip(sound);
    ASSERT_NE(clip, nullptr) << i;
    EXPECT_EQ(clip->name, GameSoundName(sound));
    names.insert(clip->name);
    const float length = clip->length();
    EXPECT_GT(length, 0.03f) << clip->name;
    EXPECT_LT(clip->length(), 2.5f) << clip->name;
    EXPECT_GT(Peak(*clip), 0.2f) << clip->name;
    EXPECT_LE(Peak(*clip), 0.85f) << clip->name << ": room for others playing at once";
    EXPECT_LT(std::abs(clip->samples.back()), 0.01f) << clip->name << " stops with a click";
    EXPECT_EQ(clip->length(), length) << clip->name << ": as long made as announced";
  }
  EXPECT_EQ(names.size(), static_cast<size_t>(kGameSoundCount)) << "every name its own";
  EXPECT_EQ(GameSoundClip(GameSound::Swing), GameSoundClip(GameSound::Swing)) << "made once";
}

TEST(GameSoundsTest, TheOffersTuneLoopsWithoutASeam) {
  AudioClip& tune = *GameSoundClip(GameSound::Offer);
  tune.Samples();
  EXPECT_LT(std::abs(tune.samples.front()), 0.01f);
  EXPECT_LT(std::abs(tune.samples.back()), 0.01f);
}

TEST(GameSoundsTest, AHardHitIsHeavierThanASoftOneAndLasts) {
  AudioClip& soft = *GameSoundClip(GameSound::SoftHit);
  AudioClip& hard = *GameSoundClip(GameSound::HardHit);
  EXPECT_GT(Energy(hard), Energy(soft));
  EXPECT_GT(hard.length(), soft.length());
}

TEST(GameSoundsTest, TheInterfaceSoundsAreShortAndTheResultsAreTunes) {
  EXPECT_LT(GameSoundClip(GameSound::Click)->length(), 0.1f);
  EXPECT_LT(GameSoundClip(GameSound::CountdownTick)->length(), 0.15f);
  EXPECT_GT(GameSoundClip(GameSound::StageCleared)->length(), 0.5f);
  EXPECT_GT(GameSoundClip(GameSound::StageFailed)->length(), 0.5f);
}

}  // namespace
}  // namespace paw
