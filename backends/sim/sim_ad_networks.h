// SimAdNetworks: what the simulated ad networks share: their clock, their seeded draws, the
// one full-screen ad on screen, the SDK threads their callbacks come from, and the observer
// that sees every request, load, show, close and reward. The two SDKs (sim_banner_ads,
// sim_video_ads) are built on it.
//
// Time is the game's own: the runtime advances the clock by each frame's unscaled time (real
// time in the window, --dt headless), so a run replays the same from the same seed. Decisions
// (fill, failures) and the network's state change on the main thread as the clock passes
// them; only the SDK's callbacks run on an SDK thread. In lockstep (the default) the clock
// waits for each callback batch to be handed over before going on, so every callback enters
// the main-thread queue in the same frame from one run to the next; without it the SDK threads
// call back whenever they get to it, as on a device.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace paw {

class Runtime;

class SimAdNetworks : public std::enable_shared_from_this<SimAdNetworks> {
 public:
  struct Options {
    std::uint32_t seed = 1;
    /// Chance that a load fills.
    float fillRate = 0.9f;
    double initSeconds = 0.5;
    double loadSeconds = 1;
    double interstitialSeconds = 5;
    double rewardedSeconds = 10;
    /// From when on an ad on screen may be closed.
    double closeAfterSeconds = 3;
    /// Without a player (headless), every ad is closed as soon as it may be: skipped.
    bool skip = false;
    bool initFails = false;
    bool loadFails = false;
    bool showFails = false;
    int sdkThreads = 1;
    bool lockstep = true;
  };

  enum class Kind { Banner, Interstitial, Rewarded };

  /// One thing that happened at a network, for the trace: `kind` is banner, interstitial,
  /// rewarded (or sdk for the SDK's initialisation), `event` is init, request, load, show,
  /// close or reward, `outcome` says how it went.
  struct Event {
    std::string network;
    std::string kind;
    std::string event;
    std::string outcome;
    std::string unit;
  };
  using Observer = std::function<void(const Event&)>;

  /// The full-screen ad on screen, for the window's overlay.
  struct Showing {
    std::uint64_t id = 0;
    std::string network;  ///< the network's name as a player reads it
    Kind kind = Kind::Interstitial;
    std::string unit;
    double elapsed = 0;
    double length = 0;
    double closeAfter = 0;
  };

  explicit SimAdNetworks(Options options);
  /// Stops the SDK threads; callbacks not handed over yet are dropped.
  ~SimAdNetworks();
  SimAdNetworks(const SimAdNetworks&) = delete;
  SimAdNetworks& operator=(const SimAdNetworks&) = delete;

  const Options& options() const { return options_; }

  /// Advances the networks' clock by `runtime`'s unscaled frame time at the end of every frame.
  void TickWith(Runtime& runtime);
  /// Passes `seconds` of the networks' time: due work runs, in order. Main thread.
  void Advance(double seconds);
  double now() const { return now_; }

  void SetObserver(Observer observer) { observer_ = std::move(observer); }
  /// A player is in front of the screen (the window): ads end when they end or when the player
  /// closes them, never by the headless skip.
  void SetInteractive(bool interactive) { interactive_ = interactive; }

  std::optional<Showing> showing() const;
  /// The ad on screen, read in place (null when none): valid until the clock next moves.
  const Showing* onScreen() const { return onScreen_ ? &onScreen_->showing : nullptr; }
  /// The player's close: ends the ad on screen once it may be closed (skipped when it had not
  /// played to its end). False when nothing could be closed.
  bool CloseShowing();

  // For the SDKs built on it (main thread).

  /// Runs `onMain` once `seconds` of the networks' time have passed, after work due earlier.
  void After(double seconds, std::function<void()> onMain);
  /// Runs `calls`, in order, on an SDK thread.
  void CallBack(std::vector<std::function<void()>> calls);
  /// A draw in [0, 1) from the seeded generator.
  double Draw();
  bool Fills() { return Draw() < options_.fillRate; }
  void Emit(Event event);
  /// Puts a full-screen ad on screen; it ends after its length (`ended(true)`), or earlier
  /// when it is skipped or closed (`ended(false)`). False when one is on screen already.
  bool BeginShow(std::string network, Kind kind, std::string unit,
                 std::function<void(bool completed)> ended);

  /// SDK threads that have run callbacks, for tests of where callbacks come from.
  std::vector<std::thread::id> sdkThreadIds() const;

 private:
  struct Timer {
    double due;
    std::uint64_t order;
    std::function<void()> work;
  };
  struct OnScreen {
    Showing showing;
    double start = 0;
    std::function<void(bool)> ended;
  };
  void EndShow(std::uint64_t id, bool completed);
  void RunSdkThread();
  /// The browser's stand-in for the SDK threads: runs every batch handed over, in order.
  void RunHandedOver();
  void WaitUntilHandedOver();

  Options options_;
  Observer observer_;
  bool interactive_ = false;
  double now_ = 0;
  std::uint64_t nextOrder_ = 0;
  std::vector<Timer> timers_;
  std::uint64_t nextShowId_ = 1;
  std::optional<OnScreen> onScreen_;
  std::uint64_t random_;

  // The SDK threads and their work. Guarded by mutex_.
  mutable std::mutex mutex_;
  std::condition_variable workReady_;
  std::condition_variable handedOver_;
  std::deque<std::vector<std::function<void()>>> work_;
  int busy_ = 0;
  bool stopping_ = false;
  std::vector<std::thread::id> callerIds_;
  std::vector<std::thread> threads_;
};

std::string_view ToString(SimAdNetworks::Kind kind);

}  // namespace paw
