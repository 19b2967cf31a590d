// SoundTrace: one line per clip started.
#include "app/sound_trace.h"

#include <string>

#include "engine/audio_mixer.h"

namespace paw {

SoundTrace::SoundTrace(TraceWriter& trace, Runtime& runtime) : runtime_(runtime) {
  // The callback holds `trace` by reference and nothing of this object, so the writer must live
  // until the callback is replaced.
  runtime_.PerRun<AudioMixer>().SetListener([&trace](const AudioClip& clip,
                                                     const GameObject& object) {
    trace.Write("sound",
                [&](TraceLine& line) { line.Add("sound", clip.name).Add("object", object.name); });
  });
}

// An empty listener takes the callback's place, so later clips cannot reach a destroyed writer.
SoundTrace::~SoundTrace() {
  runtime_.PerRun<AudioMixer>().SetListener({});
}

}  // namespace paw
