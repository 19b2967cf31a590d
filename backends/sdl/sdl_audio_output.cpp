// SdlAudioOutput: SDL converts from the float samples asked for to whatever the device takes.
#include "backends/sdl/sdl_audio_output.h"

#include <algorithm>

namespace paw {

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::Open(int sampleRate, std::string& whyNot) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    whyNot = SDL_GetError();
    return nullptr;
  }
  SDL_AudioSpec want{};
  want.freq = sampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 512;
  want.callback = nullptr;  // queued, not pulled
  SDL_AudioSpec have{};
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device == 0) {
    whyNot = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  SDL_PauseAudioDevice(device, 0);
  return std::unique_ptr<SdlAudioOutput>(new SdlAudioOutput(device, sampleRate));
}

SdlAudioOutput::~SdlAudioOutput() {
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlAudioOutput::FramesWanted() {
  const int queued = static_cast<int>(SDL_GetQueuedAudioSize(device_) / sizeof(float));
  const int lead = static_cast<int>(kLead * sampleRate_);
  return std::max(lead - queued, 0);
}

void SdlAudioOutput::Write(const float* samples, int count) {
  if (count > 0)
    SDL_QueueAudio(device_, samples,
                   static_cast<Uint32>(count) * static_cast<Uint32>(sizeof(float)));
}

}  // namespace paw
