// OrvoVexaAds: the units choose their ids when they wake, so the scene makes them before this
// component; their loading waits for the SDK's initialisation notice in any case.
#include "services/orvo_vexa_ads.h"

#include <utility>

namespace paw {

void OrvoVexaAds::Awake() {
  InitializeAds();
}

void OrvoVexaAds::InitializeAds() {
  _gameId = Application::platform() == RuntimePlatform::IPhonePlayer ? _iOsGameId : _androidGameId;
  VideoAds::Initialize(_gameId, _testMode, _enablePerPlacementMode,
                       InitializationListenerOf(*this));
}

void OrvoVexaAds::OnInitializationComplete() {
  Log::Info("Vexa Ads initialization complete.");
  if (interstitial) interstitial->LoadAd();
  if (rewardAd) rewardAd->LoadAd();
}

void OrvoVexaAds::OnInitializationFailed(VideoAdsInitializationError error,
                                         const std::string& message) {
  Log::Info("Vexa Ads Initialization Failed: " + std::string(ToString(error)) + " - " + message);
}

bool OrvoVexaAds::isInterstitialReady() const {
  return interstitial && interstitial->isAdLoaded;
}

bool OrvoVexaAds::isRewardReady() const {
  return rewardAd && rewardAd->isAdLoaded;
}

void OrvoVexaAds::ShowInterstitial() {
  if (interstitial) interstitial->ShowAd();
}

void OrvoVexaAds::ShowRewardedAD() {
  if (rewardAd) rewardAd->ShowAd();
}

void OrvoVexaAds::SetGameIds(std::string android, std::string iOS) {
  _androidGameId = std::move(android);
  _iOsGameId = std::move(iOS);
}

}  // namespace paw
