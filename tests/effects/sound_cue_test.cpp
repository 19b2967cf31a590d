// The sound cues through frames of a watched value: which frames sound for each way of
// watching, a tune that lasts while its value does, and hits that sound soft or hard by how
// much energy goes at once, no closer together than their interval.
#include "effects/sound_cue.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "effects/hit_sound_cue.h"
#include "engine/audio_mixer.h"
#include "tests/support/scene_fixture.h"

namespace paw {
namespace {

std::shared_ptr<AudioClip> Clip(std::string name, int samples = 44100) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  clip->samples.assign(static_cast<size_t>(samples), 0.1f);
  return clip;
}

/// The frames (counted from the cue's first update) in which a clip started.
class Heard {
 public:
  Heard() {
    AudioMixer::Instance().SetListener([this](const AudioClip& clip, const GameObject&) {
      frames.push_back(Time::frameCount() - first);
      clips.push_back(clip.name);
    });
  }
  int first = 0;
  std::vector<int> frames;
  std::vector<std::string> clips;
};

struct CueCase {
  const char* name;
  SoundCue::When when;
  std::vector<int> values;  // the watched value in frames 0, 1, 2, ... (0 at start)
  std::vector<int> sounding;
};

class SoundCueWhen : public ::testing::TestWithParam<CueCase> {};

TEST_P(SoundCueWhen, SoundsInTheFramesItsWayOfWatchingPicks) {
  SceneFixture scene;
  Heard heard;
  auto& source = scene.Spawn<AudioSource>("Cat");
  auto& cue = source.gameObject().AddComponent<SoundCue>();
  cue.source = source;
  cue.clip = Clip("swing");
  cue.when = GetParam().when;
  size_t frame = 0;
  const std::vector<int>& values = GetParam().values;
  cue.watch = [&] { return frame < values.size() ? values[frame] : values.back(); };
  heard.first = Time::frameCount() + 1;
  for (frame = 0; frame < values.size(); ++frame)
    scene.Step();
  EXPECT_EQ(heard.frames, GetParam().sounding);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, SoundCueWhen,
    ::testing::Values(
        // The first frame's value is where the cue starts: it never sounds by itself.
        CueCase{"RisesFromNothing", SoundCue::When::Rises, {0, 1, 1, 0, 2, 3, 0}, {1, 4}},
        CueCase{"StartsRaisedSilently", SoundCue::When::Rises, {1, 1, 0, 1}, {3}},
        CueCase{
            "ChangesButNotToNothing", SoundCue::When::Changes, {0, 5, 5, 4, 3, 0, 2}, {1, 3, 4, 6}},
        CueCase{"Grows", SoundCue::When::Grows, {1, 0, 1, 1, 2, 1, 3}, {2, 4, 6}}),
    [](const ::testing::TestParamInfo<CueCase>& info) { return info.param.name; });

TEST(SoundCueTest, WithoutAClipItPlaysItsSourcesOwnAndStopsItWhenTheValueGoesBackToNothing) {
  SceneFixture scene;
  auto& source = scene.Spawn<AudioSource>("UIManager");
  source.clip = Clip("offer", 44100 * 10);
  source.loop = true;
  auto& cue = source.gameObject().AddComponent<SoundCue>();
  cue.source = source;
  cue.stopWhenZero = true;
  int shown = 0;
  cue.watch = [&] { return shown; };
  scene.Step(2);
  EXPECT_FALSE(source.isPlaying());
  shown = 1;
  scene.Step();
  EXPECT_TRUE(source.isPlaying());
  scene.Step(5);
  EXPECT_TRUE(source.isPlaying());
  shown = 0;
  scene.Step();
  EXPECT_FALSE(source.isPlaying());
}

struct HitCase {
  const char* name;
  std::vector<float> energies;  // per frame, the first is the start
  std::vector<std::string> heard;
};

class HitSoundCueDrops : public ::testing::TestWithParam<HitCase> {};

TEST_P(HitSoundCueDrops, AFrameThatLosesEnergySoundsSoftOrHardByHowMuch) {
  SceneFixture scene;
  scene.SetFrameDelta(0.05);  // so the 0.1 s interval spans two frames
  Heard heard;
  auto& source = scene.Spawn<AudioSource>("EnemyCat");
  auto& cue = source.gameObject().AddComponent<HitSoundCue>();
  cue.source = source;
  cue.softClip = Clip("soft_hit");
  cue.hardClip = Clip("hard_hit");
  cue.hardDrop = 2;
  cue.minInterval = 0.1f;
  size_t frame = 0;
  const std::vector<float>& energies = GetParam().energies;
  cue.energy = [&] { return energies[std::min(frame, energies.size() - 1)]; };
  for (frame = 0; frame < energies.size(); ++frame)
    scene.Step();
  EXPECT_EQ(heard.clips, GetParam().heard);
}

INSTANTIATE_TEST_SUITE_P(
    Energies, HitSoundCueDrops,
    ::testing::Values(HitCase{"OneSoft", {10, 10, 9, 9, 9}, {"soft_hit"}},
                      HitCase{"OneHard", {10, 10, 7, 7}, {"hard_hit"}},
                      // The second drop falls inside the interval, the third after it.
                      HitCase{"TooClose", {10, 9, 8, 8, 7}, {"soft_hit", "soft_hit"}},
                      HitCase{"GainsAreSilent", {5, 8, 8, 8}, {}}),
    [](const ::testing::TestParamInfo<HitCase>& info) { return info.param.name; });

}  // namespace
}  // namespace paw
