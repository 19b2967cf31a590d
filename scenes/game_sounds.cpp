// The game's sounds as recipes: a few layers each of tones and filtered noise. Hits are low
// thumps with a crack of noise, the harder the lower and grittier; the results are short
// tunes (up for a clear, down for a loss); the interface sounds are short high ticks.
#include "scenes/game_sounds.h"

#include <array>
#include <string>
#include <vector>

#include "effects/sound_synth.h"

namespace paw {

namespace {
using Wave = SoundSynth::Wave;

// Notes, Hz.
constexpr float kC5 = 523.25f, kE5 = 659.25f, kG5 = 783.99f, kA5 = 880.0f, kC6 = 1046.5f;
// Neighbouring notes here are a semitone apart, a ratio of about 1.059 (369.99 x 1.059 is about
// 392); the failure tune walks down them.
constexpr float kE4 = 329.63f, kF4 = 349.23f, kFs4 = 369.99f, kG4 = 392.0f;
// An E major chord from E6 up to the E an octave above, 1318.5 to 2637 Hz, used for the free
// gold's chime.
constexpr float kE6 = 1318.5f, kGs6 = 1661.2f, kB6 = 1975.5f, kE7 = 2637.0f;

// Each sound's length, known before its samples are made.
constexpr std::array<float, kGameSoundCount> kSeconds{0.24f, 0.16f, 0.3f, 0.4f, 0.12f, 0.95f,
                                                      0.05f, 0.1f,  1.0f, 1.3f, 0.7f,  2.0f};

// Looks the length up by the enumerator's position, so kSeconds has to stay in the order of
// GameSound: Collapse is the sixth, index 5, and gets 0.95 s.
float Seconds(GameSound sound) {
  return kSeconds[static_cast<size_t>(sound)];
}

// Each case starts a synth of the sound's full length, lays its layers over one another and sets
// the level last, once the whole mix is there. The layers are timed to end within that length, so
// a longer or later layer needs a larger entry in kSeconds too.
std::vector<float> Synthesize(GameSound sound) {
  const float seconds = Seconds(sound);
  switch (sound) {
    case GameSound::Swing:
      return SoundSynth(seconds)
          .Noise(0, 0.22f, 500, 2200, 1, 0.05f, 0.5f)
          .Noise(0.02f, 0.18f, 300, 900, 0.5f, 0.04f, 0.3f)
          .Normalize(0.45f)
          .samples();
    case GameSound::SoftHit:
      return SoundSynth(seconds)
          .Tone(Wave::Sine, 0, 0.14f, 190, 95, 1, 0.002f)
          .Noise(0, 0.05f, 2500, 900, 0.5f, 0.001f, 1.2f)
          .Normalize(0.55f)
          .samples();
    // Against the soft hit, the main thump starts lower (150 Hz, not 190), falls further (to 48,
    // not 95) and lasts twice as long. Saturation comes before Normalize because it alters the
    // level that Normalize then sets.
    case GameSound::HardHit:
      return SoundSynth(seconds)
          .Tone(Wave::Sine, 0, 0.28f, 150, 48, 1, 0.002f)
          .Tone(Wave::Triangle, 0, 0.12f, 320, 120, 0.4f, 0.001f)
          .Noise(0, 0.1f, 3000, 600, 0.9f, 0.001f, 1.5f)
          .Saturate(2.2f)
          .Normalize(0.8f)
          .samples();
    case GameSound::BallThrow:
      return SoundSynth(seconds)
          .Noise(0, 0.38f, 1600, 450, 1, 0.08f, 0.4f)
          .Tone(Wave::Sine, 0, 0.3f, 260, 180, 0.15f, 0.05f)
          .Normalize(0.4f)
          .samples();
    case GameSound::BallPop:
      return SoundSynth(seconds)
          .Tone(Wave::Sine, 0, 0.09f, 950, 280, 1, 0.001f)
          .Noise(0, 0.025f, 4000, 2000, 0.6f, 0.0005f, 1.4f)
          .Normalize(0.6f)
          .samples();
    // Three thumps at 0.18, 0.42 and 0.62 s land over a falling saw tone, each lower than the one
    // before. The noise burst shares the last one's start, and that thump ends at 0.92 s of the
    // 0.95.
    case GameSound::Collapse:
      return SoundSynth(seconds)
          .Tone(Wave::Saw, 0, 0.75f, 320, 70, 0.35f, 0.01f, 0.3f)
          .Tremolo(0, 9, 0.5f)
          .Tone(Wave::Sine, 0.18f, 0.2f, 120, 50, 0.9f, 0.002f)
          .Tone(Wave::Sine, 0.42f, 0.2f, 110, 45, 0.8f, 0.002f)
          .Tone(Wave::Sine, 0.62f, 0.3f, 95, 40, 1, 0.002f)
          .Noise(0.62f, 0.15f, 1800, 400, 0.4f, 0.001f, 1.2f)
          .Normalize(0.7f)
          .samples();
    case GameSound::Click:
      return SoundSynth(seconds)
          .Tone(Wave::Sine, 0, 0.04f, 1900, 1500, 1, 0.0005f)
          .Noise(0, 0.01f, 5000, 3000, 0.3f, 0.0005f, 1.0f)
          .Normalize(0.35f)
          .samples();
    case GameSound::CountdownTick:
      // The second tone runs exactly an octave above the first and stops sooner, 0.05 s against
      // 0.09, so only the start of the tick is bright.
      return SoundSynth(seconds)
          .Tone(Wave::Sine, 0, 0.09f, 1250, 1200, 1, 0.0005f)
          .Tone(Wave::Sine, 0, 0.05f, 2500, 2400, 0.35f, 0.0005f)
          .Normalize(0.4f)
          .samples();
    case GameSound::StageCleared: {
      SoundSynth s(seconds);
      const std::array<float, 4> notes{kC5, kE5, kG5, kC6};
      for (size_t i = 0; i < notes.size(); ++i) {
        const float at = 0.11f * static_cast<float>(i);
        // The last note starts at 0.33 s and is held 0.55, ending at 0.88 s of the clip's 1.0. The
        // earlier ones last 0.2 s but start 0.11 apart, so they overlap.
        const float length = i + 1 == notes.size() ? 0.55f : 0.2f;
        s.Tone(Wave::Triangle, at, length, notes[i], notes[i], 0.8f, 0.005f, 0.3f);
        // A quieter octave above each note, at a quarter of the main tone's strength.
        s.Tone(Wave::Sine, at, length, notes[i] * 2, notes[i] * 2, 0.2f, 0.005f);
      }
      return s.Normalize(0.6f).samples();
    }
    case GameSound::StageFailed: {
      SoundSynth s(seconds);
      const std::array<float, 4> notes{kG4, kFs4, kF4, kE4};
      for (size_t i = 0; i < notes.size(); ++i) {
        const float at = 0.26f * static_cast<float>(i);
        const bool last = i + 1 == notes.size();
        // Only the last note sags in pitch, by 6 percent: from 329.63 to about 310 Hz.
        s.Tone(Wave::Square, at, last ? 0.5f : 0.24f, notes[i], last ? notes[i] * 0.94f : notes[i],
               0.25f, 0.01f, 0.5f);
        // The octave below holds its pitch even on the last note, so the two voices drift apart
        // there.
        s.Tone(Wave::Triangle, at, last ? 0.5f : 0.24f, notes[i] / 2, notes[i] / 2, 0.6f, 0.01f,
               0.5f);
      }
      // The tremolo's 0.78 s is the last note's start, 3 x 0.26; change the note spacing and this
      // has to follow.
      return s.Tremolo(0.78f, 6, 0.4f).Normalize(0.55f).samples();
    }
    case GameSound::FreeGems: {
      SoundSynth s(seconds);
      const std::array<float, 4> notes{kE6, kGs6, kB6, kE7};
      for (size_t i = 0; i < notes.size(); ++i)
        s.Tone(Wave::Sine, 0.06f * static_cast<float>(i), 0.4f, notes[i], notes[i], 0.7f, 0.002f);
      // A faint hiss under the chime; it ends at 0.6 s, just after the last note's 0.58.
      s.Noise(0, 0.6f, 6000, 9000, 0.08f, 0.02f, 0.3f);
      return s.Normalize(0.5f).samples();
    }
    case GameSound::Offer: {
      // Two seconds that loop: every note has faded before the clip starts again.
      SoundSynth s(seconds);
      // Eight notes 0.25 s apart fill the two seconds exactly. The last starts at 1.75 s and ends
      // at 1.99, so the loop comes round on the beat.
      const std::array<float, 8> notes{kC5, kG5, kA5, kG5, kE5, kG5, kC6, kG5};
      for (size_t i = 0; i < notes.size(); ++i)
        s.Tone(Wave::Sine, 0.25f * static_cast<float>(i), 0.24f, notes[i], notes[i], 0.5f, 0.003f);
      return s.Normalize(0.25f).samples();
    }
  }
  // Each enumerator returns from its own case above; one added without a case would end here with
  // no samples.
  return {};
}
}  // namespace

// The views point at string literals, so they stay valid for as long as the program runs.
std::string_view GameSoundName(GameSound sound) {
  switch (sound) {
    case GameSound::Swing:
      return "swing";
    case GameSound::SoftHit:
      return "soft_hit";
    case GameSound::HardHit:
      return "hard_hit";
    case GameSound::BallThrow:
      return "ball_throw";
    case GameSound::BallPop:
      return "ball_pop";
    case GameSound::Collapse:
      return "collapse";
    case GameSound::Click:
      return "click";
    case GameSound::CountdownTick:
      return "countdown_tick";
    case GameSound::StageCleared:
      return "stage_cleared";
    case GameSound::StageFailed:
      return "stage_failed";
    case GameSound::FreeGems:
      return "free_gems";
    case GameSound::Offer:
      return "offer";
  }
  return "";
}

const std::shared_ptr<AudioClip>& GameSoundClip(GameSound sound) {
  // One clip of each for the process: the same clips serve every stage, and each one's
  // samples are made the first time it is heard, so a run without sound makes none.
  static const std::array<std::shared_ptr<AudioClip>, kGameSoundCount> clips = [] {
    std::array<std::shared_ptr<AudioClip>, kGameSoundCount> all;
    // Counts through the enumerators as integers, which relies on their running from 0 without
    // gaps up to kGameSoundCount - 1.
    for (int i = 0; i < kGameSoundCount; ++i) {
      const auto sound = static_cast<GameSound>(i);
      // The length is handed over now, while the samples wait for the callback. The callback holds
      // `sound` by value because it runs after this loop's variable is gone.
      all[static_cast<size_t>(i)] = SoundSynth::OnFirstUse(
          std::string(GameSoundName(sound)), Seconds(sound), [sound] { return Synthesize(sound); });
    }
    return all;
  }();
  // The reference is into the static array, so callers may keep it.
  return clips[static_cast<size_t>(sound)];
}

}  // namespace paw
