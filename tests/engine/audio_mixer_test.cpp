// The mixer and the audio sources through frames of a scene, with a recording device (and with
// none): what sounds sums, a stop silences, a loop goes on and a clip ends, one-shots outlive
// their source, muting silences what goes on playing, and every clip started is told.
#include "engine/audio_mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio.h"
#include "tests/support/recording_audio_output.h"
#include "tests/support/scene_fixture.h"

namespace paw {
namespace {

/// The mixer's headroom: a source at full volume comes out at this share.
constexpr float kGain = 0.7f;

std::shared_ptr<AudioClip> Constant(float value, int samples, std::string name = "clip") {
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  clip->samples.assign(static_cast<size_t>(samples), value);
  return clip;
}

class AudioMixerTest : public ::testing::Test {
 protected:
  AudioMixerTest() {
    auto output = std::make_unique<RecordingAudioOutput>();
    device = output.get();
    Services::Set<IAudioOutput>(std::move(output));
  }
  AudioSource& Source(std::shared_ptr<AudioClip> clip, const char* name = "Source") {
    auto& source = scene.Spawn<AudioSource>(name);
    source.clip = std::move(clip);
    return source;
  }

  SceneFixture scene;
  RecordingAudioOutput* device = nullptr;
};

TEST_F(AudioMixerTest, WhatPlaysAtOnceIsSummedAtEachSourcesVolume) {
  AudioSource& a = Source(Constant(0.2f, 10000));
  AudioSource& b = Source(Constant(0.3f, 10000));
  b.volume = 0.5f;
  scene.Step();
  a.Play();
  b.Play();
  scene.Step();
  for (float s : device->Last())
    EXPECT_NEAR(s, (0.2f + 0.3f * 0.5f) * kGain, 1e-5f);
  // A source's volume applies to its clip while it plays.
  b.volume = 1;
  scene.Step();
  for (float s : device->Last())
    EXPECT_NEAR(s, 0.5f * kGain, 1e-5f);
}

TEST_F(AudioMixerTest, AStoppedSourceIsSilentAndNoLongerPlays) {
  AudioSource& a = Source(Constant(0.4f, 10000));
  scene.Step();
  a.Play();
  scene.Step();
  EXPECT_TRUE(a.isPlaying());
  a.Stop();
  scene.Step();
  EXPECT_FALSE(a.isPlaying());
  for (float s : device->Last())
    EXPECT_EQ(s, 0);
}

struct LengthCase {
  bool loop;
  bool playsOn;
};

class AudioMixerLoop : public AudioMixerTest, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(AudioMixerLoop, AClipEndsAfterItsLengthUnlessItLoops) {
  // 150 samples, mixed 100 a frame: the clip is over in the second frame.
  AudioSource& a = Source(Constant(0.5f, 150));
  a.loop = GetParam().loop;
  scene.Step();
  a.Play();
  scene.Step(2);
  const std::vector<float> second = device->Last();
  EXPECT_NEAR(second[40], 0.5f * kGain, 1e-5f);
  EXPECT_NEAR(second[60], GetParam().playsOn ? 0.5f * kGain : 0.0f, 1e-5f);
  scene.Step(3);
  EXPECT_EQ(a.isPlaying(), GetParam().playsOn);
  EXPECT_NEAR(device->Last()[50], GetParam().playsOn ? 0.5f * kGain : 0.0f, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Clips, AudioMixerLoop,
                         ::testing::Values(LengthCase{false, false}, LengthCase{true, true}),
                         [](const ::testing::TestParamInfo<LengthCase>& info) {
                           return info.param.loop ? "Looped" : "Once";
                         });

TEST_F(AudioMixerTest, AOneShotPlaysToItsEndAfterItsSourceIsGoneButItsOwnClipStops) {
  AudioSource& a = Source(Constant(0.25f, 10000), "Owner");
  scene.Step();
  a.PlayOneShot(Constant(0.5f, 10000));
  a.Play();
  Destroy(a.gameObject());
  scene.Step(2);
  for (float s : device->Last())
    EXPECT_NEAR(s, 0.5f * kGain, 1e-5f) << "only the one-shot is left";
}

TEST_F(AudioMixerTest, DeactivatingTheObjectStopsItsClip) {
  AudioSource& a = Source(Constant(0.3f, 10000));
  scene.Step();
  a.Play();
  scene.Step();
  a.gameObject().SetActive(false);
  scene.Step();
  EXPECT_FALSE(a.isPlaying());
  for (float s : device->Last())
    EXPECT_EQ(s, 0);
  a.Play();  // an inactive source does not start
  EXPECT_FALSE(a.isPlaying());
}

TEST_F(AudioMixerTest, MutedTheMixIsSilentWhileTheClipGoesOnAndIsHeardAgainWhereItHasGot) {
  auto clip = std::make_shared<AudioClip>();
  for (int i = 0; i < 1000; ++i)
    clip->samples.push_back(static_cast<float>(i) / 2000.0f);  // a ramp: where it is shows
  AudioSource& a = Source(clip);
  scene.Step();
  Audio::SetMuted(true);
  a.Play();
  scene.Step(3);
  EXPECT_TRUE(Audio::muted());
  EXPECT_TRUE(a.isPlaying());
  for (float s : device->Last())
    EXPECT_EQ(s, 0);
  Audio::SetMuted(false);
  scene.Step();
  // Three frames of 100 went by unheard: the fourth starts at sample 300.
  EXPECT_NEAR(device->Last().front(), 300.0f / 2000.0f * kGain, 1e-5f);
}

TEST_F(AudioMixerTest, ALoudPileUpIsKeptWithinFullScale) {
  std::vector<AudioSource*> sources;
  for (int i = 0; i < 6; ++i)
    sources.push_back(&Source(Constant(0.9f, 10000)));
  scene.Step();
  for (AudioSource* s : sources)
    s->Play();
  scene.Step();
  for (float s : device->Last()) {
    EXPECT_LE(s, 1.0f);
    EXPECT_GT(s, 0.95f);
  }
}

TEST_F(AudioMixerTest, EveryClipStartedIsToldWithTheObjectThatPlaysIt) {
  std::vector<std::pair<std::string, std::string>> told;
  AudioMixer::Instance().SetListener([&told](const AudioClip& clip, const GameObject& object) {
    told.emplace_back(clip.name, object.name);
  });
  AudioSource& a = Source(Constant(0.1f, 100, "swing"), "PlayerCat");
  scene.Step();
  a.Play();
  a.PlayOneShot(Constant(0.1f, 100, "hit"));
  a.gameObject().SetActive(false);
  a.Play();  // nothing starts on an inactive object
  const std::vector<std::pair<std::string, std::string>> expected = {{"swing", "PlayerCat"},
                                                                     {"hit", "PlayerCat"}};
  EXPECT_EQ(told, expected);
}

/// A clip of `frames` samples made on first use, counting how often its recipe runs.
std::shared_ptr<AudioClip> OnFirstUse(int frames, int& made) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = "later";
  clip->recipeFrames = static_cast<size_t>(frames);
  clip->recipe = [frames, &made] {
    ++made;
    return std::vector<float>(static_cast<size_t>(frames), 0.25f);
  };
  return clip;
}

// Without a device nothing is mixed: a clip plays for its length all the same, a looped one
// goes on, and a clip made on first use is never made.
TEST(AudioMixerWithoutDevice, ClipsStillLastTheirLengthInTheFramesRealTimeUnmade) {
  SceneFixture scene;  // no device installed: headless
  int made = 0;
  auto& a = scene.Spawn<AudioSource>("Source");
  a.clip = OnFirstUse(44100 / 2, made);  // half a second
  auto& looped = scene.Spawn<AudioSource>("Looped");
  looped.clip = OnFirstUse(44100 / 10, made);
  looped.loop = true;
  scene.Step();
  a.Play();
  looped.Play();
  scene.Simulate(0.4f);
  EXPECT_TRUE(a.isPlaying());
  scene.Simulate(0.2f);
  EXPECT_FALSE(a.isPlaying());
  EXPECT_TRUE(looped.isPlaying());
  EXPECT_EQ(made, 0);
  EXPECT_FLOAT_EQ(a.clip->length(), 0.5f) << "known before it is made";
}

TEST_F(AudioMixerTest, AClipMadeOnFirstUseIsMadeOnceWhenHeardAndSoundsAsMade) {
  int made = 0;
  AudioSource& a = Source(OnFirstUse(1000, made));
  scene.Step();
  EXPECT_EQ(made, 0) << "not made before it plays";
  a.Play();
  scene.Step();
  scene.Step();
  EXPECT_EQ(made, 1);
  ASSERT_FALSE(device->written.empty());
  EXPECT_NEAR(device->Last().front(), 0.25f * kGain, 1e-5f);
  EXPECT_EQ(a.clip->samples.size(), 1000u);
}

TEST(AudioMixerWithoutDevice, PlayOnAwakePlaysWhenTheObjectWakes) {
  SceneFixture scene;
  GameObject& object = GameObject::Create("Later");
  object.SetActive(false);
  auto& a = object.AddComponent<AudioSource>();
  a.clip = Constant(0.5f, 44100);
  a.playOnAwake = true;
  scene.Step();
  EXPECT_FALSE(a.isPlaying());
  object.SetActive(true);
  EXPECT_TRUE(a.isPlaying());
}

}  // namespace
}  // namespace paw
