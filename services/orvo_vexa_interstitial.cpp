// OrvoVexaInterstitial: its show-complete notice does nothing and isAdLoaded stays raised, so a
// new interstitial loads with the next load of the game scene.
#include "services/orvo_vexa_interstitial.h"

#include <utility>

namespace paw {

// Must run before LoadAd and ShowAd, which use the id chosen here. Any platform but IPhonePlayer
// gets the Android id.
void OrvoVexaInterstitial::Awake() {
  _adUnitId =
      Application::platform() == RuntimePlatform::IPhonePlayer ? _iOsAdUnitId : _androidAdUnitId;
}

void OrvoVexaInterstitial::LoadAd() {
  Log::Info("Loading Ad: " + _adUnitId);
  VideoAds::Load(_adUnitId, LoadListenerOf(*this));
}

// Shows without looking at isAdLoaded: the caller has to check readiness first, through the
// adapter's isInterstitialReady.
void OrvoVexaInterstitial::ShowAd() {
  Log::Info("Showing Ad: " + _adUnitId);
  VideoAds::Show(_adUnitId, ShowListenerOf(*this));
}

void OrvoVexaInterstitial::OnVexaAdsAdLoaded(const std::string& /*adUnitId*/) {
  isAdLoaded = true;
}

// Leaves isAdLoaded untouched and asks for no new load, so after a failed first load the adapter
// goes on answering not ready.
void OrvoVexaInterstitial::OnVexaAdsFailedToLoad(const std::string& adUnitId,
                                                 VideoAdsLoadError error,
                                                 const std::string& message) {
  Log::Info("Error loading Ad Unit: " + adUnitId + " - " + std::string(ToString(error)) + " - " +
            message);
}

void OrvoVexaInterstitial::OnVexaAdsShowFailure(const std::string& adUnitId,
                                                VideoAdsShowError error,
                                                const std::string& message) {
  Log::Info("Error showing Ad Unit " + adUnitId + ": " + std::string(ToString(error)) + " - " +
            message);
}

// Call before Awake: only the two candidates change here, and _adUnitId is not chosen again.
void OrvoVexaInterstitial::SetAdUnitIds(std::string android, std::string iOS) {
  _androidAdUnitId = std::move(android);
  _iOsAdUnitId = std::move(iOS);
}

}  // namespace paw
