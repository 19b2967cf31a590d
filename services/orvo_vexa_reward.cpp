// OrvoVexaReward: a fill shows once, so the unit is not ready from its show on, and every show
// that ends (completed, skipped, in an unknown state or failed) loads the unit again at once;
// a show that ends without the reward is reported as closed without it, so the game learns that
// the ad is over and can tell the player why nothing was granted.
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
  isAdLoaded = false;
  VideoAds::Show(_adUnitId, ShowListenerOf(*this));
}

void OrvoVexaReward::LoadAgain() {
  VideoAds::Load(_adUnitId, LoadListenerOf(*this));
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
  // The ad already on screen loads the unit again when it ends.
  if (error != VideoAdsShowError::ALREADY_SHOWING) LoadAgain();
}

void OrvoVexaReward::OnVexaAdsShowComplete(const std::string& adUnitId,
                                           VideoAdsShowCompletionState state) {
  // Another unit's completion is none of this unit's business.
  if (adUnitId != _adUnitId) return;
  if (state != VideoAdsShowCompletionState::COMPLETED) {
    isRewardFailed = true;
    isAdClosed = true;
    LoadAgain();
    return;
  }
  Log::Info("Vexa Ads Rewarded Ad Completed");
  LoadAgain();
  isRewardFailed = false;
  isAdClosed = true;
  isRewardSuccess = true;
}

void OrvoVexaReward::SetAdUnitIds(std::string android, std::string iOS) {
  _androidAdUnitId = std::move(android);
  _iOsAdUnitId = std::move(iOS);
}

}  // namespace paw
