// ADManager: the one component through which the game asks for ads. It holds up to three ad
// network adapters and tries them in a fixed order, rations interstitials with a counter that
// lives for the process, sends an analytics ad event for every ad it starts, pauses the game
// while the banner network's rewarded ad plays, and turns the adapters' outcome flags into an
// outcome that lasts one frame and is handed to a per-game hook.
#pragma once

#include <array>

#include "platform/engine.h"
// Complete here, not declared: a copy of the broker copies its references to the adapters.
#include "services/new_admob.h"
#include "services/orvo_audience_network.h"
#include "services/orvo_vexa_ads.h"

namespace paw {

class ADManager : public Behaviour<ADManager> {
 public:
  /// The networks in the order every request tries them, and what served a rewarded request.
  enum class Network { AudienceNetwork, Admob, VexaAds, AdsOff, None };

  /// The reward type index passed to the last RequestReward.
  int rewardIndex = 0;
  Ref<NewAdmob> admob;
  Ref<OrvoVexaAds> vexaAds;
  /// The placeholder third network.
  Ref<OrvoAudienceNetwork> audienceNetwork;

 protected:
  // The outcome gathered this frame; raised and lowered within one per-frame step (or raised
  // by a request with ads off, for the next step).
  bool isAdClosed = false;
  bool isRewardSuccess = false;
  bool isRewardFailed = false;

 public:
  /// Every interstitialFrequancy-th interstitial request shows nothing.
  int interstitialFrequancy = 2;

 private:
  /// Interstitial requests since the last skipped one, for the whole process.
  static inline int interstitialOrder = 0;

 public:
  bool isADEnable = true;

  /// Hides the banner network's banner.
  void Start() override;
  /// Gathers the outcome, calls the hook, clears the outcome.
  void Update() override;
  /// The per-game hook, called once in every frame by Update with that frame's outcome.
  virtual void ProcessThisGamesReward() {}

  /// True when an interstitial was started.
  bool ShowInterstitial();
  /// Starts a rewarded ad on the first ready network, or grants the reward (in the next
  /// per-frame step) when ads are off. With no network ready nothing happens at all.
  void RequestReward(int typeIndex);
  /// Some network has a rewarded ad ready (whether or not ads are on).
  bool CanGetRewardAD() const;
  bool IsRewardAdEnable() const;

  static constexpr char kPlacement[] = "1";

 protected:
  /// Flags one network raised this frame, as gathered.
  struct Gathered {
    bool closed = false;
    bool success = false;
    bool failed = false;
  };
  /// Which network served the last rewarded request (None: nothing could).
  Network lastRewardNetwork() const { return lastRewardNetwork_; }
  /// What each network raised in this frame's step, AdsOff for the broker's own grant.
  const Gathered& gathered(Network network) const { return gathered_[static_cast<int>(network)]; }

 private:
  friend class ADManagerAccess;  // tests start the process-wide count afresh

  Network lastRewardNetwork_ = Network::None;
  std::array<Gathered, 5> gathered_{};
  /// The ads-off grant raised by RequestReward, gathered as the broker's own in the next step.
  Gathered ownGrant_;
};

}  // namespace paw
