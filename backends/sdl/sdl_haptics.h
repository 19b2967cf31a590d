// SdlHaptics: haptic patterns for the desktop. Every pattern is reported to a listener (the
// trace records it as a "haptic" event); with gamepads enabled it also rumbles the first
// connected SDL game controller, opening SDL's controller subsystem on first use.
#pragma once

#include <functional>

#include "platform/haptics.h"

namespace paw {

class SdlHaptics final : public IHaptics {
 public:
  /// Headless runs pass false: patterns are only reported.
  explicit SdlHaptics(bool useGamepad);
  ~SdlHaptics() override;
  SdlHaptics(const SdlHaptics&) = delete;
  SdlHaptics& operator=(const SdlHaptics&) = delete;

  void Play(HapticPattern pattern) override;

  using Listener = std::function<void(HapticPattern)>;
  /// Replaces the listener (an empty one removes it).
  void SetListener(Listener listener) { listener_ = std::move(listener); }

  /// Rumble strengths (0..65535 for the low and high frequency motors) and length of each
  /// pattern.
  struct Rumble {
    unsigned short low, high;
    unsigned durationMs;
  };
  static Rumble RumbleOf(HapticPattern pattern);

 private:
  void RumblePad(HapticPattern pattern);

  Listener listener_;
  bool useGamepad_;
  bool sdlStarted_ = false;
  bool sdlFailed_ = false;
  void* controller_ = nullptr;  // SDL_GameController, kept out of this header
};

}  // namespace paw
