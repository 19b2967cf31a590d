// AudioMixer: the one mixer of a run, and the audio sources' hook into the runtime. At the
// end of every frame it sums what plays into as many samples as the output device wants.
// With no device nothing is mixed: what plays only moves on by the frame's real time, so that
// sources still play for their clips' length without a sound card, and a clip made on first
// use is never made. What plays is a list of voices: a source's own clip, which stops with
// the source, and one-shots, which play on to their end. It never allocates once its lists
// have grown to the largest mix.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/runtime.h"
#include "platform/audio.h"

namespace paw {

class AudioMixer final : public Subsystem {
 public:
  /// The rate of the mix, and of the game's clips.
  static constexpr int kSampleRate = 44100;
  /// Most voices at once; the oldest one-shot gives way to a new sound beyond that.
  static constexpr int kMaxVoices = 32;

  /// The current runtime's mixer, hooked into the runtime when first asked for.
  static AudioMixer& Instance();
  AudioMixer();

  /// Starts `clip` on `source`: as its own clip (in place of the one it plays) or as a
  /// one-shot at `volumeScale` of its volume.
  void Play(AudioSource& source, const std::shared_ptr<AudioClip>& clip, bool oneShot,
            float volumeScale = 1);
  void Stop(const AudioSource& source);
  bool IsPlaying(const AudioSource& source) const;
  void SetMuted(bool muted) { muted_ = muted; }
  bool muted() const { return muted_; }

  /// Told of every clip that starts, with the object that plays it (for the trace).
  using Listener = std::function<void(const AudioClip& clip, const GameObject& object)>;
  void SetListener(Listener listener) { listener_ = std::move(listener); }

  /// Sums `frames` samples of what plays into `out` and moves everything on by as much.
  void Mix(float* out, int frames);
  /// Moves everything on by `frames` samples unheard, as a mix would, without mixing.
  void Skip(int frames);
  int voiceCount() const { return static_cast<int>(voices_.size()); }

  void EndFrame() override;

 private:
  struct Voice {
    Ref<AudioSource> source;  // the owner; a one-shot goes on without it
    const AudioSource* owner = nullptr;
    std::shared_ptr<AudioClip> clip;
    double position = 0;  // in the clip's samples
    float gain = 1;       // a one-shot's: fixed when it starts
    bool loop = false;
    bool oneShot = false;
  };
  /// A voice that has ended, or whose source stopped it by going away.
  bool Ended(const Voice& voice) const;

  std::vector<Voice> voices_;
  std::vector<float> scratch_;
  Listener listener_;
  double owedFrames_ = 0;  // without a device: real time not yet mixed
  bool muted_ = false;
};

}  // namespace paw
