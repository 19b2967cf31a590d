// The game analytics SDK as the game sees it: initialisation, progression events and ad
// events. The SDK's keys are the backend's business; the game never sees them.
#pragma once

#include <string_view>

#include "platform/services.h"

namespace paw {

enum class ProgressionStatus { Start, Complete, Fail };
enum class AdAction { Show };
enum class AdType { Interstitial, RewardedVideo };

class IAnalytics {
 public:
  virtual ~IAnalytics() = default;
  /// Starts the SDK; it completes in the background. Events sent in the meantime are held
  /// and delivered once it has.
  virtual void Initialize() = 0;
  virtual void NewProgressionEvent(ProgressionStatus status, std::string_view progression,
                                   int score) = 0;
  virtual void NewAdEvent(AdAction action, AdType type, std::string_view sdkName,
                          std::string_view placement) = 0;
};

/// What the game calls. Without an installed SDK every call does nothing, as a build
/// without analytics would.
class Analytics {
 public:
  static void Initialize() {
    if (auto* sdk = Services::Find<IAnalytics>()) sdk->Initialize();
  }
  static void NewProgressionEvent(ProgressionStatus status, std::string_view progression,
                                  int score) {
    if (auto* sdk = Services::Find<IAnalytics>())
      sdk->NewProgressionEvent(status, progression, score);
  }
  static void NewAdEvent(AdAction action, AdType type, std::string_view sdkName,
                         std::string_view placement) {
    if (auto* sdk = Services::Find<IAnalytics>()) sdk->NewAdEvent(action, type, sdkName, placement);
  }
};

/// Lower-case names used in logs and records ("start", "interstitial", ...).
constexpr std::string_view ToString(ProgressionStatus status) {
  switch (status) {
    case ProgressionStatus::Start:
      return "start";
    case ProgressionStatus::Complete:
      return "complete";
    case ProgressionStatus::Fail:
      return "fail";
  }
  return "unknown";
}
constexpr std::string_view ToString(AdAction action) {
  switch (action) {
    case AdAction::Show:
      return "show";
  }
  return "unknown";
}
constexpr std::string_view ToString(AdType type) {
  switch (type) {
    case AdType::Interstitial:
      return "interstitial";
    case AdType::RewardedVideo:
      return "rewarded_video";
  }
  return "unknown";
}

}  // namespace paw
