// ADManager: the outcome flags are plain booleans of the adapters, written by their SDK
// notifications on the main thread (the adapters bind them so); the broker takes and lowers
// them in its per-frame step, which runs every frame whatever the time scale, so it can let go
// of the pause its ad holds (the player's pause and a lost focus keep theirs).
#include "services/ad_manager.h"

#include "platform/analytics.h"
#include "services/new_admob.h"
#include "services/orvo_audience_network.h"
#include "services/orvo_vexa_ads.h"

namespace paw {

namespace {
/// Moves a raised flag of an adapter into the broker's, lowering the adapter's.
bool Take(bool& adapterFlag, bool& into) {
  if (!adapterFlag) return false;
  into = true;
  adapterFlag = false;
  return true;
}
}  // namespace

void ADManager::Start() {
  if (admob) admob->HideBanner();
}

bool ADManager::ShowInterstitial() {
  if (!isADEnable) return false;
  ++interstitialOrder;
  // The request that brings the count up to the frequency is the skipped one.
  if (interstitialOrder >= interstitialFrequancy) {
    interstitialOrder = 0;
    return false;
  }
  if (OrvoAudienceNetwork* network = audienceNetwork.get();
      network && network->isLoadedinterstitial) {
    network->ShowInterstitial();
    Analytics::NewAdEvent(AdAction::Show, AdType::Interstitial, "AudienceNetwork", kPlacement);
    return true;
  }
  if (NewAdmob* network = admob.get(); network && network->IsInterstitialReady()) {
    network->ShowInterstitial();
    Analytics::NewAdEvent(AdAction::Show, AdType::Interstitial, "admob", kPlacement);
    return true;
  }
  if (OrvoVexaAds* network = vexaAds.get(); network && network->isInterstitialReady()) {
    network->ShowInterstitial();
    Analytics::NewAdEvent(AdAction::Show, AdType::Interstitial, "vexaads", kPlacement);
    return true;
  }
  // No network ready: the turn is used all the same.
  return false;
}

void ADManager::RequestReward(int typeIndex) {
  rewardIndex = typeIndex;
  if (!isADEnable) {
    isAdClosed = true;
    isRewardSuccess = true;
    ownGrant_ = {true, true, false};
    lastRewardNetwork_ = Network::AdsOff;
    return;
  }
  if (OrvoAudienceNetwork* network = audienceNetwork.get(); network && network->isLoadedReward) {
    network->ShowRewardedVideo();
    Analytics::NewAdEvent(AdAction::Show, AdType::RewardedVideo, "AudienceNetwork", kPlacement);
    lastRewardNetwork_ = Network::AudienceNetwork;
    return;
  }
  if (NewAdmob* network = admob.get(); network && network->IsRewardVideoReady()) {
    network->ShowRewardVideo();
    Analytics::NewAdEvent(AdAction::Show, AdType::RewardedVideo, "admob", kPlacement);
    // The ad's own hold: a pause of the player's or a lost focus stays held when it closes.
    Time::HoldPause(PauseHolder::Ad, true);
    lastRewardNetwork_ = Network::Admob;
    return;
  }
  if (OrvoVexaAds* network = vexaAds.get(); network && network->isRewardReady()) {
    network->ShowRewardedAD();
    Analytics::NewAdEvent(AdAction::Show, AdType::RewardedVideo, "VexaADS", kPlacement);
    lastRewardNetwork_ = Network::VexaAds;
    return;
  }
  lastRewardNetwork_ = Network::None;
}

bool ADManager::CanGetRewardAD() const {
  if (const OrvoAudienceNetwork* network = audienceNetwork.get();
      network && network->isLoadedReward)
    return true;
  if (const NewAdmob* network = admob.get(); network && network->IsRewardVideoReady()) return true;
  if (const OrvoVexaAds* network = vexaAds.get(); network && network->isRewardReady()) return true;
  return false;
}

bool ADManager::IsRewardAdEnable() const {
  return CanGetRewardAD();
}

void ADManager::Update() {
  gathered_ = {};
  gathered_[static_cast<int>(Network::AdsOff)] = ownGrant_;
  ownGrant_ = {};
  if (NewAdmob* network = admob.get()) {
    Gathered& from = gathered_[static_cast<int>(Network::Admob)];
    from.closed = Take(network->isADClosed, isAdClosed);
    from.success = Take(network->isRewardSuccess, isRewardSuccess);
    from.failed = Take(network->isRewardFailed, isRewardFailed);
  }
  if (OrvoVexaAds* network = vexaAds.get()) {
    if (OrvoVexaReward* unit = network->rewardAd.get()) {
      Gathered& from = gathered_[static_cast<int>(Network::VexaAds)];
      from.closed = Take(unit->isAdClosed, isAdClosed);
      from.success = Take(unit->isRewardSuccess, isRewardSuccess);
      from.failed = Take(unit->isRewardFailed, isRewardFailed);
    }
  }
  if (OrvoAudienceNetwork* network = audienceNetwork.get()) {
    Gathered& from = gathered_[static_cast<int>(Network::AudienceNetwork)];
    from.closed = Take(network->isAdClosed, isAdClosed);
    from.success = Take(network->isRewardSuccess, isRewardSuccess);
  }
  if (isAdClosed && isRewardSuccess) Time::HoldPause(PauseHolder::Ad, false);
  ProcessThisGamesReward();
  isRewardFailed = false;
  isAdClosed = false;
  isRewardSuccess = false;
}

}  // namespace paw
