// The banner, interstitial and rewarded ad SDK as the game sees it: initialise with a completion
// that lists the SDK's mediation adapters and their states; create banner, interstitial and
// rewarded units from unit ids; load each with an ad request; ask a full-screen unit whether
// it is loaded, show it, and subscribe to its notifications.
//
// Like the real SDK, it calls every completion and notification on a thread of its own. A
// handler that touches game state is bound with BindTo (platform/engine/callback_binding.h),
// which carries the call onto the main thread and drops it once its component is gone.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/services.h"

namespace paw {

enum class AdapterState { NotReady, Ready };

/// The SDK's mediation adapters by name with their states, in the SDK's own order.
using AdapterStatusMap = std::vector<std::pair<std::string, AdapterState>>;

/// The standard banner (320 × 50) is the only size the game asks for.
enum class AdSize { Banner };
enum class AdPosition { Top, Bottom };

/// What a load asks for. The game sends every load with a new, empty request.
struct AdRequest {
  std::vector<std::string> keywords;
  std::vector<std::pair<std::string, std::string>> extras;
};

/// The reward a rewarded unit grants, as configured for the unit at the network.
struct AdReward {
  std::string type;
  double amount = 0;
};

/// Why a load or a show failed: the SDK's error code and message.
struct AdError {
  int code = 0;
  std::string message;
};

class IBannerView {
 public:
  virtual ~IBannerView() = default;
  virtual void LoadAd(const AdRequest& request) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void Destroy() = 0;
};

/// A full-screen interstitial unit. Subscriptions add a handler; there is no unsubscribing.
class IInterstitialAd {
 public:
  virtual ~IInterstitialAd() = default;
  virtual void OnAdLoaded(std::function<void()> handler) = 0;
  virtual void OnAdFailedToLoad(std::function<void(const AdError&)> handler) = 0;
  virtual void OnAdOpening(std::function<void()> handler) = 0;
  virtual void OnAdFailedToShow(std::function<void(const AdError&)> handler) = 0;
  virtual void OnAdClosed(std::function<void()> handler) = 0;

  virtual void LoadAd(const AdRequest& request) = 0;
  /// Loaded and not shown yet. A unit shows once.
  virtual bool IsLoaded() const = 0;
  virtual void Show() = 0;
  virtual void Destroy() = 0;
};

/// A full-screen rewarded unit. The reward is earned once the ad has played to its end,
/// before the ad closes; an ad closed before that earns nothing.
class IRewardedAd {
 public:
  virtual ~IRewardedAd() = default;
  virtual void OnAdLoaded(std::function<void()> handler) = 0;
  virtual void OnAdFailedToLoad(std::function<void(const AdError&)> handler) = 0;
  virtual void OnAdOpening(std::function<void()> handler) = 0;
  virtual void OnAdFailedToShow(std::function<void(const AdError&)> handler) = 0;
  virtual void OnUserEarnedReward(std::function<void(const AdReward&)> handler) = 0;
  virtual void OnAdClosed(std::function<void()> handler) = 0;

  virtual void LoadAd(const AdRequest& request) = 0;
  virtual bool IsLoaded() const = 0;
  virtual void Show() = 0;
};

class IBannerAds {
 public:
  virtual ~IBannerAds() = default;
  virtual void Initialize(std::function<void(const AdapterStatusMap&)> done) = 0;
  virtual std::shared_ptr<IBannerView> CreateBanner(std::string_view unitId, AdSize size,
                                                    AdPosition position) = 0;
  virtual std::shared_ptr<IInterstitialAd> CreateInterstitial(std::string_view unitId) = 0;
  virtual std::shared_ptr<IRewardedAd> CreateRewardedAd(std::string_view unitId) = 0;
};

/// What the game calls. Without an installed SDK initialising does nothing and no unit can be
/// made (a null handle), as in a build without the network.
class BannerAds {
 public:
  static bool IsInstalled() { return Services::Find<IBannerAds>() != nullptr; }
  static void Initialize(std::function<void(const AdapterStatusMap&)> done) {
    if (auto* sdk = Services::Find<IBannerAds>()) sdk->Initialize(std::move(done));
  }
  static std::shared_ptr<IBannerView> CreateBanner(std::string_view unitId, AdSize size,
                                                   AdPosition position) {
    auto* sdk = Services::Find<IBannerAds>();
    return sdk ? sdk->CreateBanner(unitId, size, position) : nullptr;
  }
  static std::shared_ptr<IInterstitialAd> CreateInterstitial(std::string_view unitId) {
    auto* sdk = Services::Find<IBannerAds>();
    return sdk ? sdk->CreateInterstitial(unitId) : nullptr;
  }
  static std::shared_ptr<IRewardedAd> CreateRewardedAd(std::string_view unitId) {
    auto* sdk = Services::Find<IBannerAds>();
    return sdk ? sdk->CreateRewardedAd(unitId) : nullptr;
  }
};

}  // namespace paw
