// SimBannerAds: each unit's state lives in a block that its handle and its pending work share,
// changed only on the main thread as the networks' clock passes. Notifications go to the SDK
// thread as copies of the handlers subscribed when they fire, so nothing the game holds is
// read across threads.
#include "backends/sim/sim_banner_ads.h"

#include <string>
#include <utility>
#include <vector>

namespace paw {

namespace {

using Kind = SimAdNetworks::Kind;
using Calls = std::vector<std::function<void()>>;

// A unit is owned jointly by its handle and by the closures waiting on the networks' clock, so a
// handle the game drops early leaves valid memory for a load still pending. Handlers are only ever
// appended, and they are called in the order they were subscribed.
struct Unit {
  Kind kind = Kind::Interstitial;
  std::string id;
  bool loaded = false;
  bool destroyed = false;
  bool visible = false;
  std::uint64_t load = 0;  // the latest load: an older one that completes is stale
  std::vector<std::function<void()>> onLoaded, onOpening, onClosed;
  std::vector<std::function<void(const AdError&)>> onFailedToLoad, onFailedToShow;
  std::vector<std::function<void(const AdReward&)>> onEarned;
};

// Binds each handler to copies of the arguments and queues it as a call without parameters. Two
// onLoaded handlers add two calls in subscription order; an empty list adds nothing. Handlers
// subscribed after this point miss the batch.
template <class H, class... A>
void Append(Calls& calls, const std::vector<H>& handlers, const A&... args) {
  for (const H& handler : handlers)
    calls.push_back([handler, args...] { handler(args...); });
}

}  // namespace

// Held by the SDK object and by each handle it creates, so a handle keeps the networks and the
// counters alive even after the SimBannerAds that made it is gone.
struct SimBannerAds::Shared {
  std::shared_ptr<SimAdNetworks> networks;
  int bannersCreated = 0;
  int bannersShown = 0;
};

namespace {

// The unit's work, set on the networks' clock. It holds the networks by a plain pointer: the
// networks own every timer and the ad on screen, so none outlives them.

void Emit(SimAdNetworks& net, const Unit& unit, std::string event, std::string outcome) {
  net.Emit({std::string(SimBannerAds::kNetwork), std::string(ToString(unit.kind)), std::move(event),
            std::move(outcome), unit.id});
}

// Starts a load whose result arrives through a timer, never during this call. A destroyed unit is
// ignored without a trace entry or a notification.
void LoadUnit(SimAdNetworks* net, const std::shared_ptr<Unit>& unit) {
  if (unit->destroyed) return;
  Emit(*net, *unit, "request", "sent");
  // The new number makes any load still pending stale. With two LoadAd calls in a row the loads
  // are 1 and 2; when the first timer fires, 1 no longer equals 2 and it returns silently, so only
  // the second load reports.
  const std::uint64_t load = ++unit->load;
  // A ready ad is given up as soon as another load starts, so IsLoaded is false until the new load
  // fills.
  unit->loaded = false;
  net->After(net->options().loadSeconds, [net, unit, load] {
    if (unit->destroyed || unit->load != load) return;
    Calls calls;
    const SimAdNetworks::Options& o = net->options();
    // The switches are read when the load completes, not when it was requested. They come before
    // the fill rate, so Fills() is not asked for a load that fails anyway.
    if (o.initFails || o.loadFails) {
      Emit(*net, *unit, "load", "failed");
      Append(calls, unit->onFailedToLoad, AdError{SimBannerAds::kInternalError, "Internal error."});
    } else if (!net->Fills()) {
      Emit(*net, *unit, "load", "no_fill");
      Append(calls, unit->onFailedToLoad, AdError{SimBannerAds::kNoFill, "No fill."});
    } else {
      // Set before the handlers are handed over, so a handler that asks for a show at once finds
      // the unit ready.
      unit->loaded = true;
      Emit(*net, *unit, "load", "filled");
      Append(calls, unit->onLoaded);
    }
    net->CallBack(std::move(calls));
  });
}

// The trace records the failure at once, while the handlers are collected only when the timer
// fires, so one subscribed just after Show still hears of it.
void FailShow(SimAdNetworks* net, const std::shared_ptr<Unit>& unit, std::string outcome,
              AdError error) {
  Emit(*net, *unit, "show", std::move(outcome));
  // Never inside the show call: the failure comes back like any other notification.
  net->After(0, [net, unit, error] {
    Calls calls;
    Append(calls, unit->onFailedToShow, error);
    net->CallBack(std::move(calls));
  });
}

// Runs when the ad leaves the screen. A rewarded ad played to its end traces close, then reward,
// and calls onEarned before onClosed; a skipped one calls only onClosed. Both kinds of handler go
// in one batch to keep that order.
void Ended(SimAdNetworks* net, const std::shared_ptr<Unit>& unit, bool completed) {
  Emit(*net, *unit, "close", completed ? "completed" : "skipped");
  Calls calls;
  if (unit->kind == Kind::Rewarded && completed) {
    Emit(*net, *unit, "reward", "earned");
    Append(calls, unit->onEarned, AdReward{"coins", 1});
  }
  Append(calls, unit->onClosed);
  net->CallBack(std::move(calls));
}

void ShowUnit(SimAdNetworks* net, const std::shared_ptr<Unit>& unit) {
  if (unit->destroyed) return;
  if (!unit->loaded) {
    FailShow(net, unit, "not_ready", {SimBannerAds::kNotReady, "The ad is not ready to be shown."});
    return;
  }
  // A unit shows once, whether or not its ad reaches the screen.
  unit->loaded = false;
  // Tested before BeginShow, so a show that is meant to fail never takes the screen from another
  // unit.
  if (net->options().showFails) {
    FailShow(net, unit, "failed", {SimBannerAds::kInternalError, "The ad failed to show."});
    return;
  }
  // BeginShow returns false when the screen is taken. The closure holds the unit, so it lives
  // until the ad ends even if its handle is dropped meanwhile. A refused unit gets kAlreadyShowing
  // and, its loaded flag being cleared already, needs a new LoadAd.
  const bool onScreen =
      net->BeginShow(std::string(SimBannerAds::kDisplayName), unit->kind, unit->id,
                     [net, unit](bool completed) { Ended(net, unit, completed); });
  if (!onScreen) {
    FailShow(net, unit, "already_showing",
             {SimBannerAds::kAlreadyShowing, "An ad is already being shown."});
    return;
  }
  Emit(*net, *unit, "show", "started");
  net->After(0, [net, unit] {
    Calls calls;
    Append(calls, unit->onOpening);
    net->CallBack(std::move(calls));
  });
}

}  // namespace

namespace {

// A banner has no listeners to subscribe, so the outcome of its loads shows only in the trace.
// Showing it does not depend on a load having filled.
class SimBannerView final : public IBannerView {
 public:
  SimBannerView(std::shared_ptr<SimBannerAds::Shared> shared, std::shared_ptr<Unit> unit)
      : shared_(std::move(shared)), unit_(std::move(unit)) {}
  void LoadAd(const AdRequest&) override { LoadUnit(shared_->networks.get(), unit_); }
  void Show() override { SetVisible(true); }
  void Hide() override { SetVisible(false); }
  // Hiding must come first: SetVisible ignores a destroyed unit, and bannersShown would keep
  // counting this banner if the flag were set earlier.
  void Destroy() override {
    SetVisible(false);
    unit_->destroyed = true;
  }

 private:
  void SetVisible(bool visible) {
    // Only a real change moves the counter. Show, Show, Hide on a new banner takes bannersShown
    // from 0 to 1, leaves it at 1, then returns it to 0.
    if (unit_->destroyed || unit_->visible == visible) return;
    unit_->visible = visible;
    shared_->bannersShown += visible ? 1 : -1;
  }
  std::shared_ptr<SimBannerAds::Shared> shared_;
  std::shared_ptr<Unit> unit_;
};

// What an interstitial and a rewarded unit share: their listeners, loading and showing.
template <class Interface>
class SimFullScreenAd : public Interface {
 public:
  SimFullScreenAd(std::shared_ptr<SimBannerAds::Shared> shared, std::shared_ptr<Unit> unit)
      : shared_(std::move(shared)), unit_(std::move(unit)) {}
  void OnAdLoaded(std::function<void()> h) override { unit_->onLoaded.push_back(std::move(h)); }
  void OnAdFailedToLoad(std::function<void(const AdError&)> h) override {
    unit_->onFailedToLoad.push_back(std::move(h));
  }
  void OnAdOpening(std::function<void()> h) override { unit_->onOpening.push_back(std::move(h)); }
  void OnAdFailedToShow(std::function<void(const AdError&)> h) override {
    unit_->onFailedToShow.push_back(std::move(h));
  }
  void OnAdClosed(std::function<void()> h) override { unit_->onClosed.push_back(std::move(h)); }
  void LoadAd(const AdRequest&) override { LoadUnit(shared_->networks.get(), unit_); }
  // Turns false as soon as Show uses the ad up, not when the ad closes.
  bool IsLoaded() const override { return unit_->loaded && !unit_->destroyed; }
  void Show() override { ShowUnit(shared_->networks.get(), unit_); }

 protected:
  std::shared_ptr<SimBannerAds::Shared> shared_;
  std::shared_ptr<Unit> unit_;
};

// Destroying the unit makes a pending load return silently and later shows do nothing. Ended does
// not test the flag, so an interstitial destroyed while on screen still reports its close.
class SimInterstitialAd final : public SimFullScreenAd<IInterstitialAd> {
 public:
  using SimFullScreenAd::SimFullScreenAd;
  void Destroy() override {
    unit_->destroyed = true;
    unit_->loaded = false;
  }
};

class SimRewardedAd final : public SimFullScreenAd<IRewardedAd> {
 public:
  using SimFullScreenAd::SimFullScreenAd;
  void OnUserEarnedReward(std::function<void(const AdReward&)> h) override {
    unit_->onEarned.push_back(std::move(h));
  }
};

// The id is copied because the unit outlives the call that passed the view.
std::shared_ptr<Unit> NewUnit(Kind kind, std::string_view id) {
  auto unit = std::make_shared<Unit>();
  unit->kind = kind;
  unit->id = std::string(id);
  return unit;
}

}  // namespace

SimBannerAds::SimBannerAds(std::shared_ptr<SimAdNetworks> networks)
    : shared_(std::make_shared<Shared>()) {
  shared_->networks = std::move(networks);
}

// Calls done once per call, on success and on failure alike; the adapter map tells which. Loads do
// not wait for it: LoadUnit checks only the failure switches.
void SimBannerAds::Initialize(std::function<void(const AdapterStatusMap&)> done) {
  SimAdNetworks* net = shared_->networks.get();
  net->After(net->options().initSeconds, [net, done = std::move(done)] {
    const bool failed = net->options().initFails;
    net->Emit({std::string(kNetwork), "sdk", "init", failed ? "failed" : "ok", ""});
    // The network's own adapter, and a mediation adapter this build does not carry.
    const AdapterStatusMap adapters{
        {"GADMobileAds", failed ? AdapterState::NotReady : AdapterState::Ready},
        {"VexaAdsMediationAdapter", AdapterState::NotReady}};
    net->CallBack({[done, adapters] { done(adapters); }});
  });
}

// Size and position have no effect here. The new banner starts hidden, and bannersCreated never
// goes down, unlike bannersShown, which follows each show and hide.
std::shared_ptr<IBannerView> SimBannerAds::CreateBanner(std::string_view unitId, AdSize,
                                                        AdPosition) {
  ++shared_->bannersCreated;
  return std::make_shared<SimBannerView>(shared_, NewUnit(Kind::Banner, unitId));
}

std::shared_ptr<IInterstitialAd> SimBannerAds::CreateInterstitial(std::string_view unitId) {
  return std::make_shared<SimInterstitialAd>(shared_, NewUnit(Kind::Interstitial, unitId));
}

std::shared_ptr<IRewardedAd> SimBannerAds::CreateRewardedAd(std::string_view unitId) {
  return std::make_shared<SimRewardedAd>(shared_, NewUnit(Kind::Rewarded, unitId));
}

int SimBannerAds::bannersCreated() const {
  return shared_->bannersCreated;
}

int SimBannerAds::bannersShown() const {
  return shared_->bannersShown;
}

}  // namespace paw
