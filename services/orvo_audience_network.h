// OrvoAudienceNetwork: the broker's place for a third ad network, kept empty: its flags are never
// raised and its operations do nothing, so the broker never serves an ad through it.
#pragma once

#include "platform/engine.h"

namespace paw {

class OrvoAudienceNetwork : public Behaviour<OrvoAudienceNetwork> {
 public:
  bool isAdClosed = false;
  bool isRewardSuccess = false;
  bool isRewardFailed = false;
  bool isLoadedinterstitial = false;
  bool isLoadedReward = false;

  void LoadInterstitial();
  void ShowInterstitial();
  void LoadRewardedVideo();
  void ShowRewardedVideo();
};

}  // namespace paw
