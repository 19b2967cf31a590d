// SdlAudioOutput: the game's mix on the default sound device through SDL2's audio queue. The
// mix is made on the main thread at the end of each frame and queued; the device plays it on
// SDL's own thread, so the game's code never runs there. The queue is kept a few frames
// ahead of what plays.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "platform/audio.h"

namespace paw {

class SdlAudioOutput final : public IAudioOutput {
 public:
  /// The default device, playing mono samples at `sampleRate`; null with the reason in
  /// `whyNot` when there is none (no sound card, no sound server), and the game stays silent.
  static std::unique_ptr<SdlAudioOutput> Open(int sampleRate, std::string& whyNot);
  ~SdlAudioOutput() override;
  SdlAudioOutput(const SdlAudioOutput&) = delete;
  SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

  int sampleRate() const override { return sampleRate_; }
  int FramesWanted() override;
  void Write(const float* samples, int count) override;

  /// How far ahead of the device the queue is kept, seconds: three frames at 60 a second.
  static constexpr double kLead = 0.05;

 private:
  SdlAudioOutput(SDL_AudioDeviceID device, int sampleRate)
      : device_(device), sampleRate_(sampleRate) {}

  SDL_AudioDeviceID device_;
  int sampleRate_;
};

}  // namespace paw
