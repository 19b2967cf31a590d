// OrvoVexaInterstitial: the video network's interstitial unit. It loads and shows its unit and
// logs what the SDK reports; loading starts from the network adapter once the SDK is ready.
#pragma once

#include <string>

#include "platform/engine.h"
#include "platform/video_ads.h"

namespace paw {

class OrvoVexaInterstitial : public Behaviour<OrvoVexaInterstitial>,
                             public IVideoAdsLoadListener,
                             public IVideoAdsShowListener {
 public:
  // The SDK's load and show listeners, in their slot order.
  void OnVexaAdsAdLoaded(const std::string& adUnitId) override;
  void OnVexaAdsFailedToLoad(const std::string& adUnitId, VideoAdsLoadError error,
                             const std::string& message) override;
  void OnVexaAdsShowFailure(const std::string& adUnitId, VideoAdsShowError error,
                            const std::string& message) override;
  void OnVexaAdsShowStart(const std::string& /*adUnitId*/) override {}
  void OnVexaAdsShowClick(const std::string& /*adUnitId*/) override {}
  void OnVexaAdsShowComplete(const std::string& /*adUnitId*/,
                             VideoAdsShowCompletionState /*state*/) override {}

 private:
  std::string _androidAdUnitId = "Interstitial_Android";
  std::string _iOsAdUnitId = "Interstitial_iOS";
  std::string _adUnitId;

 public:
  /// The SDK reported the unit loaded; nothing lowers it.
  bool isAdLoaded = false;

  /// Chooses the unit id for the device.
  void Awake() override;
  void LoadAd();
  void ShowAd();

  /// The scene's unit ids.
  void SetAdUnitIds(std::string android, std::string iOS);
  const std::string& adUnitId() const { return _adUnitId; }
};

}  // namespace paw
