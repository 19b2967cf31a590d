// SoundCue: plays a sound when something the scene points it at happens: a watched value
// rises from nothing (a cat starts a strike, a result screen opens), changes (the number a
// countdown shows) or grows (the balls in the air). The scene says what to watch, so the
// watched components need not know about sound; the cue only reads, and changes nothing of
// the game. A value of 0 means nothing to sound: going back to 0 is quiet.
#pragma once

#include <memory>

#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/inline_function.h"

namespace paw {

class SoundCue : public Behaviour<SoundCue> {
 public:
  enum class When {
    Rises,    ///< the watched value goes from 0 to anything else
    Changes,  ///< the watched value differs from the frame before (and is not 0)
    Grows,    ///< the watched value is more than the frame before
  };

  /// Read when the cue starts (what it starts from: nothing sounds for it) and once a frame
  /// after; empty watches nothing.
  InlineFunction<int()> watch;
  When when = When::Rises;
  /// Played on `source` as a one-shot; without one, `source` plays its own clip.
  std::shared_ptr<AudioClip> clip;
  Ref<AudioSource> source;
  float volume = 1;
  /// `source` stops when the watched value goes back to 0 (a tune that lasts while a
  /// screen shows).
  bool stopWhenZero = false;

  void Start() override;
  void Update() override;

 private:
  int last_ = 0;
};

}  // namespace paw
