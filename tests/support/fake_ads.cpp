// The fake ad SDKs: handlers and listeners are copied out under the fake's lock and called
// outside it, so a test may fire them from several threads at once.
#include "tests/support/fake_ads.h"

#include <utility>

namespace paw {

namespace {
// Runs the handlers in the order they subscribed, each with the same arguments. Because the lock
// is gone by then, a handler may subscribe another one to the same unit, which would otherwise
// lock a non-recursive mutex twice; the newcomer is first called on the next fire. Empty handlers
// are not filtered out, and calling an empty std::function throws std::bad_function_call.
template <class H, class... A>
void CallAll(std::mutex& mutex, const std::vector<H>& handlers, const A&... args) {
  std::vector<H> copies;
  {
    std::lock_guard lock(mutex);
    copies = handlers;
  }
  for (const H& handler : copies)
    handler(args...);
}

// Keeps no state of its own: everything goes to the shared unit, which FakeBannerAds also holds,
// so a test can still read it after the view is gone.
class FakeView final : public IBannerView {
 public:
  explicit FakeView(std::shared_ptr<FakeAdUnit> unit) : unit_(std::move(unit)) {}
  // Only the count changes for a banner: fillOnLoad is not consulted and `loaded` stays as it was.
  void LoadAd(const AdRequest&) override { ++unit_->loads; }
  void Show() override { unit_->visible = true; }
  void Hide() override { unit_->visible = false; }
  void Destroy() override { unit_->destroyed = true; }

 private:
  std::shared_ptr<FakeAdUnit> unit_;
};

// Stands for both full-screen kinds. The Create call's return type decides which interface the
// caller sees, and only the unit's kind tells them apart afterwards.
class FakeFullScreen final : public IInterstitialAd, public IRewardedAd {
 public:
  FakeFullScreen(std::shared_ptr<FakeAdUnit> unit, const FakeBannerAds& sdk)
      : unit_(std::move(unit)), sdk_(sdk) {}
  // Load handlers are dropped, so the outcome of a load shows only through IsLoaded.
  void OnAdLoaded(std::function<void()>) override {}
  void OnAdFailedToLoad(std::function<void(const AdError&)>) override {}
  void OnAdOpening(std::function<void()> h) override { unit_->AddOpening(std::move(h)); }
  void OnAdFailedToShow(std::function<void(const AdError&)> h) override {
    unit_->AddFailedToShow(std::move(h));
  }
  void OnAdClosed(std::function<void()> h) override { unit_->AddClosed(std::move(h)); }
  void OnUserEarnedReward(std::function<void(const AdReward&)> h) override {
    unit_->AddEarned(std::move(h));
  }
  void LoadAd(const AdRequest&) override {
    ++unit_->loads;
    // The flag is read on each load, so a test may flip it between loads. When it is off, `loaded`
    // keeps its value and the test can set it on the unit later to imitate a late fill.
    if (sdk_.fillOnLoad) unit_->loaded = true;
  }
  // A load after Destroy can still set `loaded`, so the destroyed flag has to be checked as well.
  bool IsLoaded() const override { return unit_->loaded && !unit_->destroyed; }
  void Show() override {
    ++unit_->shows;
    // A show uses up the fill: after one load and one show IsLoaded is false until the next load.
    // No handler runs here; the test fires opening, closed or failure itself.
    unit_->loaded = false;
  }
  void Destroy() override { unit_->destroyed = true; }

 private:
  std::shared_ptr<FakeAdUnit> unit_;
  // A reference, so the FakeBannerAds must outlive every ad that may still be asked to load.
  const FakeBannerAds& sdk_;
};
}  // namespace

void FakeAdUnit::FireOpening() const {
  CallAll(mutex_, opening_);
}
void FakeAdUnit::FireClosed() const {
  CallAll(mutex_, closed_);
}
void FakeAdUnit::FireEarned() const {
  CallAll(mutex_, earned_, AdReward{"coins", 1});
}
void FakeAdUnit::FireFailedToShow() const {
  CallAll(mutex_, failedToShow_, AdError{4, "The ad is not ready to be shown."});
}
// Appends under the mutex that CallAll copies under, so subscribing may overlap a fire. Nothing is
// ever removed: a handler added twice runs twice per fire.
void FakeAdUnit::AddOpening(std::function<void()> handler) {
  std::lock_guard lock(mutex_);
  opening_.push_back(std::move(handler));
}
void FakeAdUnit::AddClosed(std::function<void()> handler) {
  std::lock_guard lock(mutex_);
  closed_.push_back(std::move(handler));
}
void FakeAdUnit::AddEarned(std::function<void(const AdReward&)> handler) {
  std::lock_guard lock(mutex_);
  earned_.push_back(std::move(handler));
}
void FakeAdUnit::AddFailedToShow(std::function<void(const AdError&)> handler) {
  std::lock_guard lock(mutex_);
  failedToShow_.push_back(std::move(handler));
}

// Only stores the callback, replacing an earlier one; the test calls initDone when it wants the
// SDK to answer. Neither member is guarded by mutex_.
void FakeBannerAds::Initialize(std::function<void(const AdapterStatusMap&)> done) {
  ++initCalls;
  initDone = std::move(done);
}

// The list keeps its own reference and never drops a unit, so destroyed ones stay visible to the
// test. Asking twice for one id makes two separate units.
std::shared_ptr<FakeAdUnit> FakeBannerAds::Add(FakeAdUnit::Kind kind, std::string_view id) {
  auto unit = std::make_shared<FakeAdUnit>(kind, std::string(id));
  std::lock_guard lock(mutex_);
  units_.push_back(unit);
  return unit;
}

std::shared_ptr<IBannerView> FakeBannerAds::CreateBanner(std::string_view unitId, AdSize,
                                                         AdPosition) {
  return std::make_shared<FakeView>(Add(FakeAdUnit::Kind::Banner, unitId));
}

std::shared_ptr<IInterstitialAd> FakeBannerAds::CreateInterstitial(std::string_view unitId) {
  return std::make_shared<FakeFullScreen>(Add(FakeAdUnit::Kind::Interstitial, unitId), *this);
}

std::shared_ptr<IRewardedAd> FakeBannerAds::CreateRewardedAd(std::string_view unitId) {
  return std::make_shared<FakeFullScreen>(Add(FakeAdUnit::Kind::Rewarded, unitId), *this);
}

// The list is a snapshot but the units in it are shared, so later changes to them show through.
std::vector<std::shared_ptr<FakeAdUnit>> FakeBannerAds::Units() const {
  std::lock_guard lock(mutex_);
  return units_;
}

std::shared_ptr<FakeAdUnit> FakeBannerAds::Latest(FakeAdUnit::Kind kind) const {
  std::lock_guard lock(mutex_);
  // Searches from the back so that a replacement wins over the ad it replaced. Destroyed units are
  // not skipped.
  for (auto it = units_.rbegin(); it != units_.rend(); ++it)
    if ((*it)->kind == kind) return *it;
  return nullptr;
}

// Counts units ever created, not live ones: destroying an interstitial and creating another gives
// 2.
int FakeBannerAds::Count(FakeAdUnit::Kind kind) const {
  std::lock_guard lock(mutex_);
  int count = 0;
  for (const auto& unit : units_)
    count += unit->kind == kind;
  return count;
}

void FakeVideoAds::Initialize(std::string_view id, bool test, bool perPlacement,
                              std::shared_ptr<IVideoAdsInitializationListener> listener) {
  gameId = std::string(id);
  testMode = test;
  perPlacementLoad = perPlacement;
  // Only the listener needs the lock, since CompleteInitialization and FailInitialization may read
  // it from another thread.
  std::lock_guard lock(mutex_);
  initListener_ = std::move(listener);
}

// Records the request and answers nothing. Repeated loads of one id add entries, so LoadListeners
// returns all of them while LoadListener finds the last.
void FakeVideoAds::Load(std::string_view adUnitId,
                        std::shared_ptr<IVideoAdsLoadListener> listener) {
  std::lock_guard lock(mutex_);
  loads_.emplace_back(std::string(adUnitId), std::move(listener));
}

void FakeVideoAds::Show(std::string_view adUnitId,
                        std::shared_ptr<IVideoAdsShowListener> listener) {
  std::lock_guard lock(mutex_);
  shows_.emplace_back(std::string(adUnitId), std::move(listener));
}

std::vector<std::string> FakeVideoAds::Loads() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> ids;
  for (const auto& [id, listener] : loads_)
    ids.push_back(id);
  return ids;
}

std::vector<std::string> FakeVideoAds::Shows() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> ids;
  for (const auto& [id, listener] : shows_)
    ids.push_back(id);
  return ids;
}

// Returns a shared_ptr, so the listener stays alive while the caller uses it after the lock is
// released. Gives null for an id that was never loaded.
std::shared_ptr<IVideoAdsLoadListener> FakeVideoAds::LoadListener(const std::string& id) const {
  std::lock_guard lock(mutex_);
  for (auto it = loads_.rbegin(); it != loads_.rend(); ++it)
    if (it->first == id) return it->second;
  return nullptr;
}

std::shared_ptr<IVideoAdsShowListener> FakeVideoAds::ShowListener(const std::string& id) const {
  std::lock_guard lock(mutex_);
  for (auto it = shows_.rbegin(); it != shows_.rend(); ++it)
    if (it->first == id) return it->second;
  return nullptr;
}

// One entry per Load call in call order, so a listener handed over twice appears twice, and
// answered requests stay in the list.
std::vector<std::shared_ptr<IVideoAdsLoadListener>> FakeVideoAds::LoadListeners() const {
  std::lock_guard lock(mutex_);
  std::vector<std::shared_ptr<IVideoAdsLoadListener>> all;
  for (const auto& [id, listener] : loads_)
    all.push_back(listener);
  return all;
}

std::vector<std::shared_ptr<IVideoAdsShowListener>> FakeVideoAds::ShowListeners() const {
  std::lock_guard lock(mutex_);
  std::vector<std::shared_ptr<IVideoAdsShowListener>> all;
  for (const auto& [id, listener] : shows_)
    all.push_back(listener);
  return all;
}

// Calls the listener after unlocking, because it may well call Load, which takes the same mutex.
// Does nothing before Initialize, and a second call notifies the listener again.
void FakeVideoAds::CompleteInitialization() const {
  std::shared_ptr<IVideoAdsInitializationListener> listener;
  {
    std::lock_guard lock(mutex_);
    listener = initListener_;
  }
  if (listener) listener->OnInitializationComplete();
}

void FakeVideoAds::FailInitialization(VideoAdsInitializationError error,
                                      const std::string& message) const {
  std::shared_ptr<IVideoAdsInitializationListener> listener;
  {
    std::lock_guard lock(mutex_);
    listener = initListener_;
  }
  if (listener) listener->OnInitializationFailed(error, message);
}

// After Load("a", first) and Load("a", second), Loaded("a") reaches only the second listener. An
// id without a listener is ignored silently.
void FakeVideoAds::Loaded(const std::string& id) const {
  if (auto listener = LoadListener(id)) listener->OnVexaAdsAdLoaded(id);
}

void FakeVideoAds::FailLoad(const std::string& id, VideoAdsLoadError error,
                            const std::string& message) const {
  if (auto listener = LoadListener(id)) listener->OnVexaAdsFailedToLoad(id, error, message);
}

void FakeVideoAds::ShowStart(const std::string& id) const {
  if (auto listener = ShowListener(id)) listener->OnVexaAdsShowStart(id);
}

// Does not check that ShowStart came before, and the entry remains afterwards, so the test alone
// decides the order and number of answers.
void FakeVideoAds::ShowComplete(const std::string& id, VideoAdsShowCompletionState state) const {
  if (auto listener = ShowListener(id)) listener->OnVexaAdsShowComplete(id, state);
}

void FakeVideoAds::FailShow(const std::string& id, VideoAdsShowError error,
                            const std::string& message) const {
  if (auto listener = ShowListener(id)) listener->OnVexaAdsShowFailure(id, error, message);
}

FakeAds::FakeAds() {
  auto bannerAds = std::make_unique<FakeBannerAds>();
  // The raw pointer has to be taken before the move, which leaves the unique_ptr null.
  banner = bannerAds.get();
  Services::Set<IBannerAds>(std::move(bannerAds));
  auto videoAds = std::make_unique<FakeVideoAds>();
  video = videoAds.get();
  Services::Set<IVideoAds>(std::move(videoAds));
}

}  // namespace paw
