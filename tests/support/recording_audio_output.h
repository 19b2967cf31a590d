// RecordingAudioOutput: a sound device that keeps what it is handed, for tests of the mixer
// and of what plays: it asks for a set number of samples each frame and stores them all.
#pragma once

#include <vector>

#include "platform/audio.h"

namespace paw {

class RecordingAudioOutput final : public IAudioOutput {
 public:
  /// Samples asked for at the end of every frame.
  int wanted = 100;
  std::vector<float> written;

  int sampleRate() const override { return 44100; }
  int FramesWanted() override { return wanted; }
  void Write(const float* samples, int count) override {
    written.insert(written.end(), samples, samples + count);
  }
  /// The last frame's samples.
  std::vector<float> Last() const {
    const auto n = static_cast<std::ptrdiff_t>(wanted);
    return written.size() < static_cast<size_t>(wanted)
               ? written
               : std::vector<float>(written.end() - n, written.end());
  }
};

}  // namespace paw
