// Sound as the game sees it: clips of samples (the game makes its own when first heard), audio
// sources on objects that play them, and one mixer that sums whatever plays. The device in
// Services takes the mix to the speakers; without one (headless, no sound card) the game is
// silent and everything else goes on the same: sources still play for as long as their clips
// last.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace paw {

/// One sound: mono samples in -1..1 at `sampleRate` a second. A clip made in code can leave
/// its samples to a recipe, run the first time they are heard (a silent run never makes
/// them); its length is known before.
struct AudioClip {
  std::string name;
  int sampleRate = 44100;
  /// Empty until Samples() has run the recipe, for a clip that has one.
  std::vector<float> samples;
  /// Makes the samples when first needed; cleared once it has run.
  std::function<std::vector<float>()> recipe;
  /// The recipe's length in samples, while it has not run.
  std::size_t recipeFrames = 0;

  /// Length in samples, made or not.
  std::size_t frames() const { return recipe ? recipeFrames : samples.size(); }
  /// Seconds.
  float length() const {
    return sampleRate > 0 ? static_cast<float>(frames()) / static_cast<float>(sampleRate) : 0;
  }
  /// The samples, made now by the recipe if they have not been yet.
  const std::vector<float>& Samples();
};

/// Plays its clip through the mixer. The clip stops when the source is destroyed or its
/// object is deactivated; one-shots play on to their end even then, so that a click that
/// reloads the scene is still heard.
class AudioSource : public Behaviour<AudioSource> {
 public:
  std::shared_ptr<AudioClip> clip;
  /// 0..1, read while the clip plays.
  float volume = 1;
  /// Start again at the end, until stopped.
  bool loop = false;
  bool playOnAwake = false;

  void Awake() override;

  /// Plays `clip` from its start (again, if it plays already). Does nothing without a clip or
  /// on an inactive object.
  void Play();
  void Stop();
  /// Whether `clip` is playing (one-shots do not count).
  bool isPlaying() const;
  /// Plays `oneShot` once on top of whatever plays, at `volumeScale` times the volume.
  void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1);
};

/// The output device, installed in Services: it is handed the mix as it is made.
class IAudioOutput {
 public:
  virtual ~IAudioOutput() = default;
  virtual int sampleRate() const = 0;
  /// Sample frames the device wants now to stay ahead of what it plays.
  virtual int FramesWanted() = 0;
  /// Mono samples in -1..1, to be played after the ones before.
  virtual void Write(const float* samples, int count) = 0;
};

class Audio {
 public:
  /// Silences everything (sources go on playing, unheard) or lets it be heard again.
  static void SetMuted(bool muted);
  static bool muted();
};

}  // namespace paw
