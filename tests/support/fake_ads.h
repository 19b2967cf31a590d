// Fakes of the two ad SDKs for the game's ad tests: they record what the adapters create, load
// and show, and the test says when and how each unit answers, by calling the handlers and
// listeners the adapters handed over, from the main thread or from threads of its own. Loads
// of the banner SDK fill at once unless told otherwise; nothing else answers by itself.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/banner_ads.h"
#include "platform/video_ads.h"

namespace paw {

/// A unit of the fake banner SDK. Its state is the main thread's; its notifications may be
/// fired from any thread.
class FakeAdUnit {
 public:
  enum class Kind { Banner, Interstitial, Rewarded };
  FakeAdUnit(Kind kind, std::string id) : kind(kind), id(std::move(id)) {}

  const Kind kind;
  const std::string id;
  bool loaded = false;
  bool destroyed = false;
  bool visible = false;
  int loads = 0;
  int shows = 0;

  void FireOpening() const;
  void FireClosed() const;
  void FireEarned() const;
  void FireFailedToShow() const;

  // What the fake's interfaces subscribe.
  void AddOpening(std::function<void()> handler);
  void AddClosed(std::function<void()> handler);
  void AddEarned(std::function<void(const AdReward&)> handler);
  void AddFailedToShow(std::function<void(const AdError&)> handler);

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> opening_, closed_;
  std::vector<std::function<void(const AdReward&)>> earned_;
  std::vector<std::function<void(const AdError&)>> failedToShow_;
};

class FakeBannerAds final : public IBannerAds {
 public:
  void Initialize(std::function<void(const AdapterStatusMap&)> done) override;
  std::shared_ptr<IBannerView> CreateBanner(std::string_view unitId, AdSize size,
                                            AdPosition position) override;
  std::shared_ptr<IInterstitialAd> CreateInterstitial(std::string_view unitId) override;
  std::shared_ptr<IRewardedAd> CreateRewardedAd(std::string_view unitId) override;

  /// A load fills at once (the adapter subscribes to no load notice).
  bool fillOnLoad = true;
  int initCalls = 0;
  std::function<void(const AdapterStatusMap&)> initDone;

  /// Every unit made so far, in order; safe from any thread.
  std::vector<std::shared_ptr<FakeAdUnit>> Units() const;
  /// The latest unit of a kind, or null.
  std::shared_ptr<FakeAdUnit> Latest(FakeAdUnit::Kind kind) const;
  int Count(FakeAdUnit::Kind kind) const;

 private:
  std::shared_ptr<FakeAdUnit> Add(FakeAdUnit::Kind kind, std::string_view id);
  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<FakeAdUnit>> units_;
};

class FakeVideoAds final : public IVideoAds {
 public:
  void Initialize(std::string_view gameId, bool testMode, bool enablePerPlacementLoad,
                  std::shared_ptr<IVideoAdsInitializationListener> listener) override;
  void Load(std::string_view adUnitId, std::shared_ptr<IVideoAdsLoadListener> listener) override;
  void Show(std::string_view adUnitId, std::shared_ptr<IVideoAdsShowListener> listener) override;

  std::string gameId;
  bool testMode = false;
  bool perPlacementLoad = false;
  /// Unit ids in the order they were asked to load or to show.
  std::vector<std::string> Loads() const;
  std::vector<std::string> Shows() const;

  // Answers, through the listeners handed over (the latest for the unit); any thread.
  void CompleteInitialization() const;
  void FailInitialization(VideoAdsInitializationError error, const std::string& message) const;
  void Loaded(const std::string& adUnitId) const;
  void FailLoad(const std::string& adUnitId, VideoAdsLoadError error,
                const std::string& message) const;
  void ShowStart(const std::string& adUnitId) const;
  void ShowComplete(const std::string& adUnitId, VideoAdsShowCompletionState state) const;
  void FailShow(const std::string& adUnitId, VideoAdsShowError error,
                const std::string& message) const;
  /// Every listener handed over so far (tests that call them from threads of their own).
  std::vector<std::shared_ptr<IVideoAdsLoadListener>> LoadListeners() const;
  std::vector<std::shared_ptr<IVideoAdsShowListener>> ShowListeners() const;

 private:
  std::shared_ptr<IVideoAdsLoadListener> LoadListener(const std::string& id) const;
  std::shared_ptr<IVideoAdsShowListener> ShowListener(const std::string& id) const;
  mutable std::mutex mutex_;
  std::shared_ptr<IVideoAdsInitializationListener> initListener_;
  std::vector<std::pair<std::string, std::shared_ptr<IVideoAdsLoadListener>>> loads_;
  std::vector<std::pair<std::string, std::shared_ptr<IVideoAdsShowListener>>> shows_;
};

/// Installs both fakes in the current runtime and keeps pointers to them.
struct FakeAds {
  FakeAds();
  FakeBannerAds* banner;
  FakeVideoAds* video;
};

}  // namespace paw
