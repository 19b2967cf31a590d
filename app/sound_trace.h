// SoundTrace: the "sound" events of the trace, recorded by listening to the mixer: the clip
// that started (`sound`) and the object that plays it (`object`), whether or not a sound
// device is there to hear it and whether or not the game is muted.
#pragma once

#include "app/trace_writer.h"
#include "engine/runtime.h"

namespace paw {

class SoundTrace {
 public:
  /// Listens to `runtime`'s mixer until destroyed; both must outlive this object.
  SoundTrace(TraceWriter& trace, Runtime& runtime);
  ~SoundTrace();
  SoundTrace(const SoundTrace&) = delete;
  SoundTrace& operator=(const SoundTrace&) = delete;

 private:
  Runtime& runtime_;
};

}  // namespace paw
