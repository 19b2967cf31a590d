// SimBannerAds: the desktop's banner, interstitial and rewarded ad SDK ("admob"), on the
// simulated networks. Units load after the networks' load time and fill at their fill rate;
// a full-screen unit shows once, opens at once and closes after its length, or when it is
// skipped or closed; a rewarded unit earns its reward only when its ad played to its end. The
// networks' failure switches fail initialisation (every adapter not ready, every load fails),
// loads, or shows. Every notification is called on an SDK thread.
#pragma once

#include <memory>
#include <string_view>

#include "backends/sim/sim_ad_networks.h"
#include "platform/banner_ads.h"

namespace paw {

class SimBannerAds final : public IBannerAds {
 public:
  /// The network's name in the trace, and as the ad overlay shows it.
  static constexpr std::string_view kNetwork = "admob";
  static constexpr std::string_view kDisplayName = "Admob";
  /// Error codes of the SDK's load and show failures.
  static constexpr int kInternalError = 0;
  static constexpr int kNoFill = 3;
  static constexpr int kNotReady = 4;
  static constexpr int kAlreadyShowing = 5;

  explicit SimBannerAds(std::shared_ptr<SimAdNetworks> networks);

  void Initialize(std::function<void(const AdapterStatusMap&)> done) override;
  std::shared_ptr<IBannerView> CreateBanner(std::string_view unitId, AdSize size,
                                            AdPosition position) override;
  std::shared_ptr<IInterstitialAd> CreateInterstitial(std::string_view unitId) override;
  std::shared_ptr<IRewardedAd> CreateRewardedAd(std::string_view unitId) override;

  /// Banners created, and how many of them are on screen now (tests).
  int bannersCreated() const;
  int bannersShown() const;

  struct Shared;

 private:
  std::shared_ptr<Shared> shared_;
};

}  // namespace paw
