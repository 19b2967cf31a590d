// OrvoVexaReward: the video network's rewarded unit. It loads and shows its unit, logs what the
// SDK reports, and raises the outcome flags that the broker gathers every frame.
#pragma once

#include <string>

#include "platform/engine.h"
#include "platform/video_ads.h"

namespace paw {

class OrvoVexaReward : public Behaviour<OrvoVexaReward>,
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
  void OnVexaAdsShowComplete(const std::string& adUnitId,
                             VideoAdsShowCompletionState state) override;

 private:
  std::string _androidAdUnitId = "Rewarded_Android";
  std::string _iOsAdUnitId = "Rewarded_iOS";
  std::string _adUnitId;

 public:
  /// The rewarded ad ended.
  bool isAdClosed = false;
  /// The rewarded ad was watched to its end.
  bool isRewardSuccess = false;
  /// The rewarded ad failed to show, or ended before its end.
  bool isRewardFailed = false;
  /// The SDK reported the unit loaded; lowered by a show, which uses the fill up.
  bool isAdLoaded = false;

  /// Chooses the unit id for the device.
  void Awake() override;
  void LoadAd();
  void ShowAd();

  /// The scene's unit ids.
  void SetAdUnitIds(std::string android, std::string iOS);
  const std::string& adUnitId() const { return _adUnitId; }

 private:
  /// A new fill after a show, without the "Loading Ad" line.
  void LoadAgain();
};

}  // namespace paw
