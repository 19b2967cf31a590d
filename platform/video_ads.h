// The video ad SDK as the game sees it: a load-then-show SDK with listeners. It is initialised
// with a game id, a test-mode flag, a per-placement load flag and an initialisation listener;
// units (placements) are loaded by id with a load listener and shown by id with a show
// listener. Errors carry the SDK's codes, logged by their SDK names.
//
// Like the real SDK, it calls its listeners on a thread of its own. A component hands it a
// relay made by the *ListenerOf functions below, which carries each call onto the main thread
// and drops it once the component is gone.
#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/engine/callback_binding.h"
#include "platform/services.h"

namespace paw {

// Carries the calls of a video ad SDK between game code and an installed backend, in both
// directions. Going out, VideoAds looks up the IVideoAds service and passes it the request
// together with a shared listener. Coming back, the backend calls that listener, which for a
// component is a relay: it forwards the arguments to a function made by BindTo, and that function
// calls the component's own override. The relay is shared rather than owned by the component
// because an answer may arrive after the component has gone. The ToString overloads turn the
// reported codes into log text.
enum class VideoAdsInitializationError { INTERNAL_ERROR, INVALID_ARGUMENT, AD_BLOCKER_DETECTED };
// The error enums share names but not numbers: INTERNAL_ERROR is 0 for initialisation, 1 here and
// 6 for showing. Being scoped, they cannot be mixed up without a cast, and the type alone picks
// the right ToString.
enum class VideoAdsLoadError {
  INITIALIZE_FAILED,
  INTERNAL_ERROR,
  INVALID_ARGUMENT,
  NO_FILL,
  TIMEOUT
};
enum class VideoAdsShowError {
  NOT_INITIALIZED,
  NOT_READY,
  VIDEO_PLAYER_ERROR,
  INVALID_ARGUMENT,
  NO_CONNECTION,
  ALREADY_SHOWING,
  INTERNAL_ERROR
};
// UNKNOWN is a state the SDK can report, so code that acts on a finished ad should test for
// COMPLETED rather than for "not SKIPPED".
enum class VideoAdsShowCompletionState { SKIPPED, COMPLETED, UNKNOWN };

// Both methods are pure, so a component has to implement success and failure alike before it can
// be created. The same holds for the load and show listeners.
class IVideoAdsInitializationListener {
 public:
  virtual ~IVideoAdsInitializationListener() = default;
  virtual void OnInitializationComplete() = 0;
  virtual void OnInitializationFailed(VideoAdsInitializationError error,
                                      const std::string& message) = 0;
};

class IVideoAdsLoadListener {
 public:
  virtual ~IVideoAdsLoadListener() = default;
  // The id says which unit the answer is for, so one listener can serve loads of several units.
  virtual void OnVexaAdsAdLoaded(const std::string& adUnitId) = 0;
  virtual void OnVexaAdsFailedToLoad(const std::string& adUnitId, VideoAdsLoadError error,
                                     const std::string& message) = 0;
};

class IVideoAdsShowListener {
 public:
  virtual ~IVideoAdsShowListener() = default;
  virtual void OnVexaAdsShowFailure(const std::string& adUnitId, VideoAdsShowError error,
                                    const std::string& message) = 0;
  virtual void OnVexaAdsShowStart(const std::string& adUnitId) = 0;
  virtual void OnVexaAdsShowClick(const std::string& adUnitId) = 0;
  virtual void OnVexaAdsShowComplete(const std::string& adUnitId,
                                     VideoAdsShowCompletionState state) = 0;
};

class IVideoAds {
 public:
  // Services deletes the backend through an IVideoAds pointer, so the destructor must be virtual
  // for the implementing class's own to run.
  virtual ~IVideoAds() = default;
  // The id is only a view of the caller's text: a backend that needs it after returning must copy
  // it. The listener is shared, so the backend can keep it until it has answered. Load and Show
  // follow the same rules.
  virtual void Initialize(std::string_view gameId, bool testMode, bool enablePerPlacementLoad,
                          std::shared_ptr<IVideoAdsInitializationListener> listener) = 0;
  virtual void Load(std::string_view adUnitId, std::shared_ptr<IVideoAdsLoadListener> listener) = 0;
  virtual void Show(std::string_view adUnitId, std::shared_ptr<IVideoAdsShowListener> listener) = 0;
};

/// What the game calls. Without an installed SDK every call does nothing and no listener is
/// ever called, as in a build without the network.
class VideoAds {
 public:
  // Find gives null where Get would assert, so this may be asked without a backend or a runtime.
  // Code that waits for a listener's answer needs the check, since without a backend none will
  // come.
  static bool IsInstalled() { return Services::Find<IVideoAds>() != nullptr; }
  static void Initialize(std::string_view gameId, bool testMode, bool enablePerPlacementLoad,
                         std::shared_ptr<IVideoAdsInitializationListener> listener) {
    // The service is looked up anew on each call, so a backend installed later is picked up. When
    // there is none, the listener reference is simply released on return.
    if (auto* sdk = Services::Find<IVideoAds>())
      sdk->Initialize(gameId, testMode, enablePerPlacementLoad, std::move(listener));
  }
  static void Load(std::string_view adUnitId, std::shared_ptr<IVideoAdsLoadListener> listener) {
    if (auto* sdk = Services::Find<IVideoAds>()) sdk->Load(adUnitId, std::move(listener));
  }
  static void Show(std::string_view adUnitId, std::shared_ptr<IVideoAdsShowListener> listener) {
    if (auto* sdk = Services::Find<IVideoAds>()) sdk->Show(adUnitId, std::move(listener));
  }
};

/// The SDK's names of its codes, as the log shows them.
constexpr std::string_view ToString(VideoAdsInitializationError error) {
  // There is no default case, so a compiler can warn when a new code is added without a name here.
  switch (error) {
    case VideoAdsInitializationError::INTERNAL_ERROR:
      return "INTERNAL_ERROR";
    case VideoAdsInitializationError::INVALID_ARGUMENT:
      return "INVALID_ARGUMENT";
    case VideoAdsInitializationError::AD_BLOCKER_DETECTED:
      return "AD_BLOCKER_DETECTED";
  }
  // Reached only by a number outside the enum, for example one cast from an integer. The returned
  // views point at string literals and stay valid for the whole run.
  return "UNKNOWN";
}
constexpr std::string_view ToString(VideoAdsLoadError error) {
  switch (error) {
    case VideoAdsLoadError::INITIALIZE_FAILED:
      return "INITIALIZE_FAILED";
    case VideoAdsLoadError::INTERNAL_ERROR:
      return "INTERNAL_ERROR";
    case VideoAdsLoadError::INVALID_ARGUMENT:
      return "INVALID_ARGUMENT";
    case VideoAdsLoadError::NO_FILL:
      return "NO_FILL";
    case VideoAdsLoadError::TIMEOUT:
      return "TIMEOUT";
  }
  return "UNKNOWN";
}
constexpr std::string_view ToString(VideoAdsShowError error) {
  switch (error) {
    case VideoAdsShowError::NOT_INITIALIZED:
      return "NOT_INITIALIZED";
    case VideoAdsShowError::NOT_READY:
      return "NOT_READY";
    case VideoAdsShowError::VIDEO_PLAYER_ERROR:
      return "VIDEO_PLAYER_ERROR";
    case VideoAdsShowError::INVALID_ARGUMENT:
      return "INVALID_ARGUMENT";
    case VideoAdsShowError::NO_CONNECTION:
      return "NO_CONNECTION";
    case VideoAdsShowError::ALREADY_SHOWING:
      return "ALREADY_SHOWING";
    case VideoAdsShowError::INTERNAL_ERROR:
      return "INTERNAL_ERROR";
  }
  return "UNKNOWN";
}
constexpr std::string_view ToString(VideoAdsShowCompletionState state) {
  switch (state) {
    case VideoAdsShowCompletionState::SKIPPED:
      return "SKIPPED";
    case VideoAdsShowCompletionState::COMPLETED:
      return "COMPLETED";
    // In the log this reads the same as the fallback below, so "UNKNOWN" may be a reported state
    // or a value outside the enum.
    case VideoAdsShowCompletionState::UNKNOWN:
      return "UNKNOWN";
  }
  return "UNKNOWN";
}

namespace detail {
// The constrained type fills the first parameter, so `ListeningComponent<L> C` checks C against L.
// derived_from demands public, unambiguous inheritance, which the casts to the listener interface
// in the relays rely on.
template <class C, class L>
concept ListeningComponent = std::derived_from<C, Object> && std::derived_from<C, L>;
}  // namespace detail

/// The relays a component that implements a listener hands the SDK: each call reaches the
/// component on the main thread while it lives, and nothing after. Make them on the main thread.
template <detail::ListeningComponent<IVideoAdsInitializationListener> C>
std::shared_ptr<IVideoAdsInitializationListener> InitializationListenerOf(C& component) {
  struct Relay final : IVideoAdsInitializationListener {
    // The component reference is used only to make the bindings; the relay stores no reference of
    // its own. The lambdas capture nothing either, and receive the component as `self` when a call
    // is delivered.
    explicit Relay(C& c)
        : complete(BindTo(
              c,
              [](C& self) {
                // Calling through the interface works even when the component overrides the method
                // as private, since access is checked on the type named in the call.
                static_cast<IVideoAdsInitializationListener&>(self).OnInitializationComplete();
              })),
          failed(BindTo(c, [](C& self, VideoAdsInitializationError error, std::string message) {
            // The lambda takes the message by value while the SDK passes a reference, so during
            // the call the component reads a string the lambda owns, not the SDK's.
            static_cast<IVideoAdsInitializationListener&>(self).OnInitializationFailed(error,
                                                                                       message);
          })) {}
    // Runs on the thread the SDK calls from, so it must not touch the component directly; going
    // through the bound function is what moves the call.
    void OnInitializationComplete() override { complete(); }
    void OnInitializationFailed(VideoAdsInitializationError error,
                                const std::string& message) override {
      failed(error, message);
    }
    std::function<void()> complete;
    std::function<void(VideoAdsInitializationError, const std::string&)> failed;
  };
  return std::make_shared<Relay>(component);
}

template <detail::ListeningComponent<IVideoAdsLoadListener> C>
std::shared_ptr<IVideoAdsLoadListener> LoadListenerOf(C& component) {
  // For a load that finds no ad, the SDK calls OnVexaAdsFailedToLoad with NO_FILL, `failed`
  // carries the id, code and message across, and the component's override of the same name
  // receives them on the main thread.
  struct Relay final : IVideoAdsLoadListener {
    explicit Relay(C& c)
        : loaded(BindTo(c,
                        [](C& self, std::string id) {
                          static_cast<IVideoAdsLoadListener&>(self).OnVexaAdsAdLoaded(id);
                        })),
          failed(
              BindTo(c, [](C& self, std::string id, VideoAdsLoadError error, std::string message) {
                static_cast<IVideoAdsLoadListener&>(self).OnVexaAdsFailedToLoad(id, error, message);
              })) {}
    void OnVexaAdsAdLoaded(const std::string& id) override { loaded(id); }
    void OnVexaAdsFailedToLoad(const std::string& id, VideoAdsLoadError error,
                               const std::string& message) override {
      failed(id, error, message);
    }
    std::function<void(const std::string&)> loaded;
    std::function<void(const std::string&, VideoAdsLoadError, const std::string&)> failed;
  };
  // Each call makes a new relay, and the returned pointer is its sole owner until it is handed on;
  // dropping it destroys the relay, not the component.
  return std::make_shared<Relay>(component);
}

template <detail::ListeningComponent<IVideoAdsShowListener> C>
std::shared_ptr<IVideoAdsShowListener> ShowListenerOf(C& component) {
  // Four separate bindings, one per event, all tied to the same component. A new method on the
  // show listener needs a binding, an override and a function member here, or the relay stays
  // abstract and does not compile.
  struct Relay final : IVideoAdsShowListener {
    explicit Relay(C& c)
        : failure(BindTo(c,
                         [](C& self, std::string id, VideoAdsShowError error, std::string message) {
                           static_cast<IVideoAdsShowListener&>(self).OnVexaAdsShowFailure(id, error,
                                                                                          message);
                         })),
          start(BindTo(c,
                       [](C& self, std::string id) {
                         static_cast<IVideoAdsShowListener&>(self).OnVexaAdsShowStart(id);
                       })),
          click(BindTo(c,
                       [](C& self, std::string id) {
                         static_cast<IVideoAdsShowListener&>(self).OnVexaAdsShowClick(id);
                       })),
          complete(BindTo(c, [](C& self, std::string id, VideoAdsShowCompletionState state) {
            static_cast<IVideoAdsShowListener&>(self).OnVexaAdsShowComplete(id, state);
          })) {}
    void OnVexaAdsShowFailure(const std::string& id, VideoAdsShowError error,
                              const std::string& message) override {
      failure(id, error, message);
    }
    void OnVexaAdsShowStart(const std::string& id) override { start(id); }
    void OnVexaAdsShowClick(const std::string& id) override { click(id); }
    // A skipped ad arrives here too, with SKIPPED as its state, so the state is passed on
    // unchanged for the component to judge.
    void OnVexaAdsShowComplete(const std::string& id, VideoAdsShowCompletionState state) override {
      complete(id, state);
    }
    // These signatures match what the SDK passes; the bound lambdas take their own strings from
    // them.
    std::function<void(const std::string&, VideoAdsShowError, const std::string&)> failure;
    std::function<void(const std::string&)> start;
    std::function<void(const std::string&)> click;
    std::function<void(const std::string&, VideoAdsShowCompletionState)> complete;
  };
  return std::make_shared<Relay>(component);
}

}  // namespace paw
