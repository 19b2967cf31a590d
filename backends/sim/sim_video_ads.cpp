// SimVideoAds: the SDK's state changes on the main thread as the networks' clock passes it;
// listeners are called on an SDK thread, each through the relay the game handed over.
#include "backends/sim/sim_video_ads.h"

#include <utility>

namespace paw {

namespace {

using Kind = SimAdNetworks::Kind;
using Phase = SimVideoAds::State::Phase;

// The match is case-sensitive and may fall anywhere in the id: "Main_Rewarded" is a rewarded ad,
// while "main_rewarded" counts as an interstitial. Besides labelling events, the result decides in
// Show whether a completed ad earns a reward.
Kind KindOf(std::string_view adUnitId) {
  return adUnitId.find("Rewarded") != std::string_view::npos ? Kind::Rewarded : Kind::Interstitial;
}

void Emit(SimAdNetworks& net, std::string_view unit, std::string event, std::string outcome) {
  net.Emit({std::string(SimVideoAds::kNetwork), std::string(ToString(KindOf(unit))),
            std::move(event), std::move(outcome), std::string(unit)});
}

}  // namespace

SimVideoAds::SimVideoAds(std::shared_ptr<SimAdNetworks> networks)
    : networks_(std::move(networks)) {}

// The phase becomes Initializing at once, so Load and Show refuse until the start-up delay has
// passed and the callback has settled on Ready or Failed. The callback shares ownership of the
// state and can still write it after this object is gone, but it holds the networks by plain
// pointer, so they must exist when it runs.
void SimVideoAds::Initialize(std::string_view gameId, bool testMode, bool enablePerPlacementLoad,
                             std::shared_ptr<IVideoAdsInitializationListener> listener) {
  state_->gameId = std::string(gameId);
  state_->testMode = testMode;
  state_->perPlacementLoad = enablePerPlacementLoad;
  state_->phase = Phase::Initializing;
  SimAdNetworks* net = networks_.get();
  net->After(net->options().initSeconds, [net, state = state_, listener = std::move(listener)] {
    std::function<void()> call;
    // A missing game id is tested first, so it is reported as INVALID_ARGUMENT even when the
    // options also force a failure.
    if (state->gameId.empty()) {
      state->phase = Phase::Failed;
      call = [listener] {
        listener->OnInitializationFailed(VideoAdsInitializationError::INVALID_ARGUMENT,
                                         "No game id given");
      };
    } else if (net->options().initFails) {
      state->phase = Phase::Failed;
      call = [listener] {
        listener->OnInitializationFailed(VideoAdsInitializationError::INTERNAL_ERROR,
                                         "The SDK could not reach its servers");
      };
    } else {
      state->phase = Phase::Ready;
      call = [listener] { listener->OnInitializationComplete(); };
    }
    net->Emit(
        {std::string(kNetwork), "sdk", "init", state->phase == Phase::Ready ? "ok" : "failed", ""});
    // The calls built above capture the listener without testing it. A null listener is harmless
    // only because of this check, and the phase and the event are still recorded without one.
    if (listener) net->CallBack({std::move(call)});
  });
}

void SimVideoAds::Load(std::string_view adUnitId, std::shared_ptr<IVideoAdsLoadListener> listener) {
  SimAdNetworks* net = networks_.get();
  const std::string id(adUnitId);
  Emit(*net, id, "request", "sent");
  const auto fail = [net, id, listener](VideoAdsLoadError error, std::string message) {
    Emit(*net, id, "load", error == VideoAdsLoadError::NO_FILL ? "no_fill" : "failed");
    if (listener)
      net->CallBack({[listener, id, error, message] {
        listener->OnVexaAdsFailedToLoad(id, error, message);
      }});
  };
  if (state_->phase != Phase::Ready) {
    // Even with no delay the refusal goes through the queue, so the listener does not hear of it
    // from within its own Load call.
    net->After(
        0, [fail] { fail(VideoAdsLoadError::INITIALIZE_FAILED, "Vexa Ads is not initialized"); });
    return;
  }
  net->After(net->options().loadSeconds, [net, state = state_, id, listener, fail] {
    if (net->options().loadFails) {
      fail(VideoAdsLoadError::INTERNAL_ERROR, "The placement could not be loaded");
      return;
    }
    // Asked only after the forced failure is ruled out, so loadFails gives INTERNAL_ERROR whatever
    // the fill rate.
    if (!net->Fills()) {
      fail(VideoAdsLoadError::NO_FILL, "No fill for placement " + id);
      return;
    }
    // Set before the listener is told, so a Show made from OnVexaAdsAdLoaded finds the fill. This
    // is a flag, not a count: two loads before a show still allow one show.
    state->loaded[id] = true;
    Emit(*net, id, "load", "filled");
    if (listener) net->CallBack({[listener, id] { listener->OnVexaAdsAdLoaded(id); }});
  });
}

void SimVideoAds::Show(std::string_view adUnitId, std::shared_ptr<IVideoAdsShowListener> listener) {
  SimAdNetworks* net = networks_.get();
  const std::string id(adUnitId);
  const auto fail = [net, id, listener](std::string outcome, VideoAdsShowError error,
                                        std::string message) {
    Emit(*net, id, "show", std::move(outcome));
    // Never inside the show call: the failure comes back like any other listener call.
    net->After(0, [net, id, listener, error, message] {
      if (listener)
        net->CallBack({[listener, id, error, message] {
          listener->OnVexaAdsShowFailure(id, error, message);
        }});
    });
  };
  // Fills survive a repeated Initialize, but cannot be shown until the phase is Ready again.
  if (state_->phase != Phase::Ready) {
    fail("not_ready", VideoAdsShowError::NOT_INITIALIZED, "Vexa Ads is not initialized");
    return;
  }
  const auto placement = state_->loaded.find(id);
  // A placement that never loaded has no entry, and one already shown has an entry set to false;
  // both are NOT_READY.
  if (placement == state_->loaded.end() || !placement->second) {
    fail("not_ready", VideoAdsShowError::NOT_READY, "Placement " + id + " is not ready");
    return;
  }
  // A fill shows once: the placement must load again for the next show.
  placement->second = false;
  // The fill is already spent here, so a show that fails from this point on also needs a new load.
  if (net->options().showFails) {
    fail("failed", VideoAdsShowError::VIDEO_PLAYER_ERROR, "The video player failed");
    return;
  }
  const Kind kind = KindOf(id);
  // The callback runs when the ad ends. A rewarded ad watched to the end emits close/completed,
  // then reward/earned, then reports COMPLETED; a skipped one emits only close/skipped and reports
  // SKIPPED.
  const bool onScreen = net->BeginShow(
      std::string(kDisplayName), kind, id, [net, id, kind, listener](bool completed) {
        Emit(*net, id, "close", completed ? "completed" : "skipped");
        if (kind == Kind::Rewarded && completed) Emit(*net, id, "reward", "earned");
        const VideoAdsShowCompletionState state = completed ? VideoAdsShowCompletionState::COMPLETED
                                                            : VideoAdsShowCompletionState::SKIPPED;
        if (listener)
          net->CallBack({[listener, id, state] { listener->OnVexaAdsShowComplete(id, state); }});
      });
  if (!onScreen) {
    fail("already_showing", VideoAdsShowError::ALREADY_SHOWING, "An ad is already showing");
    return;
  }
  Emit(*net, id, "show", "started");
  net->After(0, [net, id, listener] {
    if (listener) net->CallBack({[listener, id] { listener->OnVexaAdsShowStart(id); }});
  });
}

}  // namespace paw
