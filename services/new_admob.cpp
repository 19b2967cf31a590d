// NewAdmob: every handler is bound to this component, so a notification that arrives after a
// scene reload (or after the unit was replaced) reaches the adapter that asked while it lives
// and nothing once it is gone.
#include "services/new_admob.h"

namespace paw {

NewAdmob::NewAdmob(const NewAdmob& other)
    : Behaviour(other),
      isRewardSuccess(other.isRewardSuccess),
      isRewardFailed(other.isRewardFailed),
      isADClosed(other.isADClosed),
      isADOpened(other.isADOpened),
      isTestAD(other.isTestAD),
      iOSBannerID(other.iOSBannerID),
      iOSInterstitialID(other.iOSInterstitialID),
      iOSRewardID(other.iOSRewardID),
      androidBannerID(other.androidBannerID),
      androidInterstitialID(other.androidInterstitialID),
      androidRewardID(other.androidRewardID) {}

void NewAdmob::Start() {
  BannerAds::Initialize(BindTo(*this, &NewAdmob::OnInitializationComplete));
  InitAdmob();
}

void NewAdmob::Update() {
  if (first) first = false;
}

void NewAdmob::OnDestroy() {
  if (bannerView) bannerView->Destroy();
  if (interstitial) interstitial->Destroy();
}

void NewAdmob::InitAdmob() {
  RequestInterstitial();
  if (first) return;
  RequestBanner(false);
  RequestRewardBasedVideo();
}

void NewAdmob::RequestBanner(bool isTop) {
  const std::string unitId = isTestAD ? kTestBannerId : androidBannerID;
  if (bannerView) bannerView->Destroy();
  bannerView =
      BannerAds::CreateBanner(unitId, AdSize::Banner, isTop ? AdPosition::Top : AdPosition::Bottom);
  if (!bannerView) return;
  bannerView->LoadAd(AdRequest{});
  // Loaded and kept out of sight: nothing in the game shows a banner.
  bannerView->Hide();
}

void NewAdmob::RequestInterstitial() {
  const std::string unitId = isTestAD ? kTestInterstitialId : androidInterstitialID;
  if (interstitial) interstitial->Destroy();
  interstitial = BannerAds::CreateInterstitial(unitId);
  if (!interstitial) return;
  interstitial->OnAdClosed(BindTo(*this, &NewAdmob::OnInterstitialClosing));
  interstitial->OnAdOpening(BindTo(*this, &NewAdmob::OnInterstitialOpening));
  interstitial->LoadAd(AdRequest{});
}

void NewAdmob::RequestRewardBasedVideo() {
  const std::string unitId = isTestAD ? kTestRewardId : androidRewardID;
  // The unit before is dropped, not destroyed: an ad of it still on screen ends as usual.
  rewardedAd = BannerAds::CreateRewardedAd(unitId);
  if (!rewardedAd) return;
  rewardedAd->LoadAd(AdRequest{});
  rewardedAd->OnAdClosed(BindTo(*this, &NewAdmob::OnRewardClosing));
  rewardedAd->OnUserEarnedReward(BindTo(*this, &NewAdmob::OnRewarded));
  rewardedAd->OnAdFailedToShow(BindTo(*this, &NewAdmob::OnRewardShowFailed));
}

void NewAdmob::OnInterstitialOpening() {
  isADOpened = true;
}

void NewAdmob::OnInterstitialClosing() {
  isADClosed = true;
}

void NewAdmob::OnRewardClosing() {
  isADClosed = true;
  if (!isRewardSuccess) isRewardFailed = true;
  RequestRewardBasedVideo();
}

void NewAdmob::OnRewarded(const AdReward& /*reward*/) {
  isADClosed = true;
  isRewardSuccess = true;
}

void NewAdmob::OnRewardShowFailed(const AdError& error) {
  Log::Info("Rewarded ad failed to show: " + error.message);
  OnRewardClosing();
}

void NewAdmob::OnInitializationComplete(const AdapterStatusMap& adapters) {
  for (const auto& [name, state] : adapters)
    Log::Info("Adapter: " + name +
              (state == AdapterState::NotReady ? " not ready." : " is initialized."));
}

void NewAdmob::ShowBanner() {
  if (bannerView) bannerView->Show();
}

void NewAdmob::HideBanner() {
  if (bannerView) bannerView->Hide();
}

bool NewAdmob::IsInterstitialReady() const {
  return interstitial && interstitial->IsLoaded();
}

void NewAdmob::ShowInterstitial() {
  // Held for the call: a handler it runs may replace the unit.
  if (const std::shared_ptr<IInterstitialAd> unit = interstitial) unit->Show();
}

bool NewAdmob::IsRewardVideoReady() const {
  return rewardedAd && rewardedAd->IsLoaded();
}

void NewAdmob::ShowRewardVideo() {
  if (const std::shared_ptr<IRewardedAd> unit = rewardedAd) unit->Show();
}

}  // namespace paw
