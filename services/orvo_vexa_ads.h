// OrvoVexaAds: the video ad network's adapter. It initialises the network's SDK when it wakes,
// starts the loading of its interstitial and rewarded units once the SDK reports itself ready,
// and answers the broker's readiness questions and show requests through the two units.
#pragma once

#include <string>

#include "platform/engine.h"
#include "platform/video_ads.h"
#include "services/orvo_vexa_interstitial.h"
#include "services/orvo_vexa_reward.h"

namespace paw {

class OrvoVexaAds : public Behaviour<OrvoVexaAds>, public IVideoAdsInitializationListener {
 public:
  // The SDK's initialisation listener, in its slot order.
  void OnInitializationComplete() override;
  void OnInitializationFailed(VideoAdsInitializationError error,
                              const std::string& message) override;

 private:
  std::string _androidGameId;
  std::string _iOsGameId;
  bool _testMode = false;
  bool _enablePerPlacementMode = true;
  std::string _gameId;

 public:
  Ref<OrvoVexaInterstitial> interstitial;
  /// The broker reads the rewarded outcome flags through this unit.
  Ref<OrvoVexaReward> rewardAd;

  void Awake() override;
  void InitializeAds();

  bool isInterstitialReady() const;
  bool isRewardReady() const;
  void ShowInterstitial();
  void ShowRewardedAD();

  // The scene's values.
  void SetGameIds(std::string android, std::string iOS);
  void SetTestMode(bool testMode) { _testMode = testMode; }
  void SetPerPlacementMode(bool enabled) { _enablePerPlacementMode = enabled; }
  const std::string& gameId() const { return _gameId; }
};

}  // namespace paw
