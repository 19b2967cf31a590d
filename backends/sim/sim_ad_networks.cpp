// SimAdNetworks: a timer list on the main thread and a small pool of SDK threads. Timers run
// in due order (ties in the order they were set), each on the main thread; a timer that calls
// back hands its calls to the pool as one batch, which one SDK thread runs in order. The
// browser has no threads: there a batch runs away from home on the main thread, at once in
// lockstep (as the desktop's main thread waits for it), otherwise from the browser's event
// loop, and either way its callbacks reach the game through the main-thread queue.
#include "backends/sim/sim_ad_networks.h"

#include <algorithm>
#include <utility>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "platform/engine/home_thread.h"

#include "engine/runtime.h"
#include "platform/engine/time.h"

namespace paw {

namespace {

/// Advances the networks at the end of every frame of the runtime it belongs to. One per run,
/// made by the first network that ticks with it.
class SimAdTicker final : public Subsystem {
 public:
  SimAdTicker() { Runtime::Current().AddSubsystem(*this); }
  void Watch(std::weak_ptr<SimAdNetworks> networks) { networks_.push_back(std::move(networks)); }
  void EndFrame() override {
    const double seconds = Time::unscaledDeltaTime();
    for (const std::weak_ptr<SimAdNetworks>& watched : networks_)
      if (auto networks = watched.lock()) networks->Advance(seconds);
  }

 private:
  std::vector<std::weak_ptr<SimAdNetworks>> networks_;
};

}  // namespace

SimAdNetworks::SimAdNetworks(Options options)
    : options_(std::move(options)),
      random_(0x9E3779B97F4A7C15ull ^ (std::uint64_t{options_.seed} << 1)) {
#ifndef __EMSCRIPTEN__
  const int count = std::clamp(options_.sdkThreads, 1, 16);
  threads_.reserve(count);
  for (int i = 0; i < count; ++i)
    threads_.emplace_back([this] { RunSdkThread(); });
#endif
}

SimAdNetworks::~SimAdNetworks() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  workReady_.notify_all();
  for (std::thread& thread : threads_)
    thread.join();
}

void SimAdNetworks::TickWith(Runtime& runtime) {
  runtime.PerRun<SimAdTicker>().Watch(weak_from_this());
}

void SimAdNetworks::Advance(double seconds) {
  if (seconds > 0) now_ += seconds;
  if (onScreen_) onScreen_->showing.elapsed = now_ - onScreen_->start;
  for (;;) {
    // The earliest due timer; work it runs may set more, due now or later.
    auto next =
        std::min_element(timers_.begin(), timers_.end(), [](const Timer& a, const Timer& b) {
          return a.due < b.due || (a.due == b.due && a.order < b.order);
        });
    if (next == timers_.end() || next->due > now_) break;
    std::function<void()> work = std::move(next->work);
    timers_.erase(next);
    work();
  }
}

void SimAdNetworks::After(double seconds, std::function<void()> onMain) {
  timers_.push_back({now_ + std::max(seconds, 0.0), nextOrder_++, std::move(onMain)});
}

void SimAdNetworks::CallBack(std::vector<std::function<void()>> calls) {
  if (calls.empty()) return;
#ifdef __EMSCRIPTEN__
  work_.push_back(std::move(calls));
  if (options_.lockstep) {
    RunHandedOver();
  } else {
    // Held weakly: the networks may be gone by the time the browser gets to it.
    emscripten_async_call(
        [](void* held) {
          std::unique_ptr<std::weak_ptr<SimAdNetworks>> networks(
              static_cast<std::weak_ptr<SimAdNetworks>*>(held));
          if (auto alive = networks->lock()) alive->RunHandedOver();
        },
        new std::weak_ptr<SimAdNetworks>(weak_from_this()), 0);
  }
  return;
#endif
  {
    std::lock_guard lock(mutex_);
    work_.push_back(std::move(calls));
  }
  workReady_.notify_one();
  if (options_.lockstep) WaitUntilHandedOver();
}

void SimAdNetworks::WaitUntilHandedOver() {
  std::unique_lock lock(mutex_);
  handedOver_.wait(lock, [this] { return (work_.empty() && busy_ == 0) || stopping_; });
}

void SimAdNetworks::RunHandedOver() {
  const detail::HomeThread::Away away;
  while (!work_.empty()) {
    std::vector<std::function<void()>> calls = std::move(work_.front());
    work_.pop_front();
    for (const std::function<void()>& call : calls)
      call();
  }
}

void SimAdNetworks::RunSdkThread() {
  std::unique_lock lock(mutex_);
  for (;;) {
    workReady_.wait(lock, [this] { return stopping_ || !work_.empty(); });
    if (stopping_) return;
    std::vector<std::function<void()>> calls = std::move(work_.front());
    work_.pop_front();
    ++busy_;
    const std::thread::id self = std::this_thread::get_id();
    if (std::find(callerIds_.begin(), callerIds_.end(), self) == callerIds_.end())
      callerIds_.push_back(self);
    lock.unlock();
    for (const std::function<void()>& call : calls)
      call();
    // What the calls held (bound callbacks, listeners) goes here, on this thread, as an SDK's
    // would.
    calls.clear();
    lock.lock();
    --busy_;
    if (work_.empty() && busy_ == 0) handedOver_.notify_all();
  }
}

std::vector<std::thread::id> SimAdNetworks::sdkThreadIds() const {
  std::lock_guard lock(mutex_);
  return callerIds_;
}

double SimAdNetworks::Draw() {
  // splitmix64: the same sequence from the same seed on every machine.
  std::uint64_t z = (random_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  return static_cast<double>(z >> 11) * (1.0 / 9007199254740992.0);
}

void SimAdNetworks::Emit(Event event) {
  if (observer_) observer_(event);
}

bool SimAdNetworks::BeginShow(std::string network, Kind kind, std::string unit,
                              std::function<void(bool completed)> ended) {
  if (onScreen_) return false;
  OnScreen screen;
  screen.showing.id = nextShowId_++;
  screen.showing.network = std::move(network);
  screen.showing.kind = kind;
  screen.showing.unit = std::move(unit);
  screen.showing.length =
      kind == Kind::Rewarded ? options_.rewardedSeconds : options_.interstitialSeconds;
  screen.showing.closeAfter = std::min(options_.closeAfterSeconds, screen.showing.length);
  screen.start = now_;
  screen.ended = std::move(ended);
  const std::uint64_t id = screen.showing.id;
  const bool skipped = options_.skip && !interactive_;
  const double ends = skipped ? screen.showing.closeAfter : screen.showing.length;
  onScreen_ = std::move(screen);
  After(ends, [this, id, completed = !skipped] { EndShow(id, completed); });
  return true;
}

std::optional<SimAdNetworks::Showing> SimAdNetworks::showing() const {
  if (!onScreen_) return std::nullopt;
  return onScreen_->showing;
}

bool SimAdNetworks::CloseShowing() {
  if (!onScreen_ || onScreen_->showing.elapsed < onScreen_->showing.closeAfter) return false;
  const std::uint64_t id = onScreen_->showing.id;
  const bool completed = onScreen_->showing.elapsed >= onScreen_->showing.length;
  // Ends with the next pass of the clock, like any of the network's work.
  After(0, [this, id, completed] { EndShow(id, completed); });
  return true;
}

void SimAdNetworks::EndShow(std::uint64_t id, bool completed) {
  // Closed by the player already, or a new ad on screen: this end is stale.
  if (!onScreen_ || onScreen_->showing.id != id) return;
  std::function<void(bool)> ended = std::move(onScreen_->ended);
  onScreen_.reset();
  if (ended) ended(completed);
}

std::string_view ToString(SimAdNetworks::Kind kind) {
  switch (kind) {
    case SimAdNetworks::Kind::Banner:
      return "banner";
    case SimAdNetworks::Kind::Interstitial:
      return "interstitial";
    case SimAdNetworks::Kind::Rewarded:
      return "rewarded";
  }
  return "unknown";
}

}  // namespace paw
