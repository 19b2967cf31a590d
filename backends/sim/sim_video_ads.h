// SimVideoAds: the desktop's video ad SDK ("vexaads"), on the simulated networks. It
// initialises after the networks' start-up time (failing without a game id or when told to);
// a placement loads after the load time and fills at the fill rate; a loaded placement shows
// once, and completes after its length or ends skipped. Placements whose id contains
// "Rewarded" are rewarded ads, the others interstitials. Every listener call comes from an SDK
// thread.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "backends/sim/sim_ad_networks.h"
#include "platform/video_ads.h"

namespace paw {

class SimVideoAds final : public IVideoAds {
 public:
  static constexpr std::string_view kNetwork = "vexaads";
  static constexpr std::string_view kDisplayName = "Vexa Ads";

  explicit SimVideoAds(std::shared_ptr<SimAdNetworks> networks);

  void Initialize(std::string_view gameId, bool testMode, bool enablePerPlacementLoad,
                  std::shared_ptr<IVideoAdsInitializationListener> listener) override;
  void Load(std::string_view adUnitId, std::shared_ptr<IVideoAdsLoadListener> listener) override;
  void Show(std::string_view adUnitId, std::shared_ptr<IVideoAdsShowListener> listener) override;

  /// The game id and switches of the last initialisation (tests).
  const std::string& gameId() const { return state_->gameId; }
  bool testMode() const { return state_->testMode; }
  bool perPlacementLoad() const { return state_->perPlacementLoad; }

  struct State {
    enum class Phase { NotInitialized, Initializing, Ready, Failed };
    Phase phase = Phase::NotInitialized;
    std::string gameId;
    bool testMode = false;
    bool perPlacementLoad = false;
    /// Placements with a fill waiting to be shown.
    std::map<std::string, bool, std::less<>> loaded;
  };

 private:
  std::shared_ptr<SimAdNetworks> networks_;
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace paw
