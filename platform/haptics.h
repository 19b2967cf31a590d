// Haptics: short vibration patterns the game plays on hits and at the end of a fight. The
// backend in Services plays them on the device (or a gamepad); without one they are silent.
#pragma once

#include <string_view>

#include "platform/services.h"

namespace paw {

enum class HapticPattern { SoftImpact, Success, Failure };

constexpr std::string_view HapticPatternName(HapticPattern pattern) {
  switch (pattern) {
    case HapticPattern::SoftImpact:
      return "SoftImpact";
    case HapticPattern::Success:
      return "Success";
    case HapticPattern::Failure:
      return "Failure";
  }
  return "";
}

/// The device side of haptics, installed in Services.
class IHaptics {
 public:
  virtual ~IHaptics() = default;
  virtual void Play(HapticPattern pattern) = 0;
};

class Haptics {
 public:
  static void Play(HapticPattern pattern) {
    if (IHaptics* haptics = Services::Find<IHaptics>()) haptics->Play(pattern);
  }
};

}  // namespace paw
