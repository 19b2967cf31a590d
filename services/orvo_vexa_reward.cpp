// OrvoVexaReward: a completed ad loads the unit again at once; an ad of this unit that ends
// skipped (or in an unknown state) is reported as closed without its reward, so the game learns
// that the ad is over and can tell the player why nothing was granted.
#include "services/orvo_vexa_reward.h"

#include <utility>

namespace paw {

void OrvoVexaReward::Awake() {
  _adUnitId =
      Application::platform() == RuntimePlatform::IPhonePlayer ? _iOsAdUnitId : _androidAdUnitId;
}

void OrvoVexaReward::LoadAd() {
  Log::Info("Loading Ad: " + _adUnitId);
  VideoAds::Load(_adUnitId, LoadListenerOf(*this));
}

void OrvoVexaReward::ShowAd() {
  VideoAds::Show(_adUnitId, ShowListenerOf(*this));
}

void OrvoVexaReward::OnVexaAdsAdLoaded(const std::string& adUnitId) {
  Log::Info("Ad Loaded: " + adUnitId);
  isAdLoaded = true;
}

void OrvoVexaReward::OnVexaAdsFailedToLoad(const std::string& adUnitId, VideoAdsLoadError error,
                                           const std::string& message) {
  Log::Info("Error loading Ad Unit " + adUnitId + ": " + std::string(ToString(error)) + " - " +
            message);
}

void OrvoVexaReward::OnVexaAdsShowFailure(const std::string& adUnitId, VideoAdsShowError error,
                                          const std::string& message) {
  Log::Info("Error showing Ad Unit " + adUnitId + ": " + std::string(ToString(error)) + " - " +
            message);
  isRewardFailed = true;
  isAdClosed = true;
}

void OrvoVexaReward::OnVexaAdsShowComplete(const std::string& adUnitId,
                                           VideoAdsShowCompletionState state) {
  // Another unit's completion is none of this unit's business.
  if (adUnitId != _adUnitId) return;
  if (state != VideoAdsShowCompletionState::COMPLETED) {
    isRewardFailed = true;
    isAdClosed = true;
    return;
  }
  Log::Info("Vexa Ads Rewarded Ad Completed");
  VideoAds::Load(_adUnitId, LoadListenerOf(*this));
  isRewardFailed = false;
  isAdClosed = true;
  isRewardSuccess = true;
}

void OrvoVexaReward::SetAdUnitIds(std::string android, std::string iOS) {
  _androidAdUnitId = std::move(android);
  _iOsAdUnitId = std::move(iOS);
}

}  // namespace paw
