// HitSoundCue: the sound of hits on a fighter, from its energy as the scene lets it watch it.
// A frame in which the energy drops plays a soft hit, or a hard one when it drops by
// `hardDrop` or more at once; sounds come at most every `minInterval` seconds, as one strike
// lands on several parts over a few physics steps. It only reads.
#pragma once

#include <memory>

#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/inline_function.h"

namespace paw {

class HitSoundCue : public Behaviour<HitSoundCue> {
 public:
  /// The fighter's energy, read once a frame.
  InlineFunction<float()> energy;
  std::shared_ptr<AudioClip> softClip;
  std::shared_ptr<AudioClip> hardClip;
  Ref<AudioSource> source;
  float hardDrop = 2;
  /// Seconds of game time.
  float minInterval = 0.1f;

  void Start() override;
  void Update() override;

 private:
  float last_ = 0;
  float lastSoundTime_ = -1e9f;
};

}  // namespace paw
