// SdlAudioOutput: SDL converts from the float samples asked for to whatever the device takes.
#include "backends/sdl/sdl_audio_output.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace paw {

namespace {
/// Starts SDL's audio on the first driver that can: the one SDL_AUDIODRIVER names, else a
/// desktop's sound server, else the sound card itself where there is one. Other drivers (and
/// ALSA without a card) are not tried unasked: failing, they print their own complaints.
bool StartAudio(std::string& whyNot) {
  if (const char* asked = SDL_getenv("SDL_AUDIODRIVER"); asked && *asked) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) return true;
    whyNot = SDL_GetError();
    return false;
  }
  std::error_code error;
  const bool soundCard = std::filesystem::exists("/dev/snd", error);
  whyNot = "no sound server or sound card";
  for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
    const std::string driver = SDL_GetAudioDriver(i);
    const bool server = driver == "pipewire" || driver == "pulseaudio";
    if (!server && !(driver == "alsa" && soundCard)) continue;
    if (SDL_AudioInit(driver.c_str()) == 0) return true;
  }
  return false;
}
}  // namespace

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::Open(int sampleRate, std::string& whyNot) {
  if (!StartAudio(whyNot)) return nullptr;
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
    SDL_AudioQuit();
    return nullptr;
  }
  SDL_PauseAudioDevice(device, 0);
  return std::unique_ptr<SdlAudioOutput>(new SdlAudioOutput(device, sampleRate));
}

SdlAudioOutput::~SdlAudioOutput() {
  SDL_CloseAudioDevice(device_);
  SDL_AudioQuit();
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
