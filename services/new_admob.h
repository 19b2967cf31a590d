// NewAdmob: the adapter of the banner, interstitial and rewarded ad network. It initialises the
// network's SDK, creates and loads one unit of each kind with the scene's unit ids (or the SDK
// maker's public test ids in test mode), answers the broker's readiness questions, shows units
// on request and raises the outcome flags that the broker gathers every frame.
#pragma once

#include <memory>
#include <string>

#include "platform/banner_ads.h"
#include "platform/engine.h"

namespace paw {

class NewAdmob : public Behaviour<NewAdmob> {
 public:
  static constexpr char kTestBannerId[] = "ca-app-pub-3940256099942544/2934735716";
  static constexpr char kTestInterstitialId[] = "ca-app-pub-3940256099942544/1033173712";
  static constexpr char kTestRewardId[] = "ca-app-pub-3940256099942544/5224354917";

  NewAdmob() = default;
  /// A copy gets the settings and none of the units: each adapter owns its own.
  static constexpr bool kReassignable = false;  // copies are written by hand
  NewAdmob(const NewAdmob& other);

 private:
  std::shared_ptr<IBannerView> bannerView;
  std::shared_ptr<IInterstitialAd> interstitial;
  std::shared_ptr<IRewardedAd> rewardedAd;

 public:
  /// The player earned the reward of a rewarded ad.
  bool isRewardSuccess = false;
  /// A rewarded ad closed (or could not be shown) without the reward.
  bool isRewardFailed = false;
  /// An interstitial or rewarded ad closed, or a reward was earned.
  bool isADClosed = false;
  /// An interstitial opened; nothing lowers it.
  bool isADOpened = false;
  /// Use the SDK maker's public test unit ids.
  bool isTestAD = false;
  std::string iOSBannerID;
  std::string iOSInterstitialID;
  std::string iOSRewardID;
  std::string androidBannerID;
  std::string androidInterstitialID;
  std::string androidRewardID;

  /// True from process start until the first frame that runs an adapter's Update: the first
  /// scene of a process requests only the interstitial.
  static inline bool first = true;

  /// Initialises the SDK and, without waiting for it, requests the units.
  void Start() override;
  void Update() override;
  /// Destroys the banner and the interstitial; the rewarded unit is left to the SDK.
  void OnDestroy() override;

  void InitAdmob();
  void RequestBanner(bool isTop);
  void RequestInterstitial();
  void RequestRewardBasedVideo();

  // The SDK's notifications (on the main thread, through BindTo).
  void OnInterstitialOpening();
  void OnInterstitialClosing();
  void OnRewardClosing();
  void OnRewarded(const AdReward& reward);

  void ShowBanner();
  void HideBanner();
  bool IsInterstitialReady() const;
  void ShowInterstitial();
  bool IsRewardVideoReady() const;
  void ShowRewardVideo();
  std::shared_ptr<IRewardedAd> GetRewardBasedVideoAd() const { return rewardedAd; }
  std::shared_ptr<IInterstitialAd> GetInterstitialAd() const { return interstitial; }

 private:
  void OnInitializationComplete(const AdapterStatusMap& adapters);
  /// A rewarded ad that cannot be shown ends like one closed without its reward, so that a game
  /// paused for it resumes.
  void OnRewardShowFailed(const AdError& error);
};

}  // namespace paw
