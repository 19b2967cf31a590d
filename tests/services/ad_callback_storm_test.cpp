// Callback storms: ad SDK notifications from several threads at once, while the main thread
// runs frames, asks for ads and reloads the scene under them. The game's components take them
// only on the main thread, through the queue, and a notification for a component of a scene
// already gone reaches nothing. Built apart and labelled "threads": scripts/test --tsan runs
// these under ThreadSanitizer, the ordinary run under AddressSanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "tests/services/ad_scene.h"
#include "tests/support/sim_ads.h"

namespace paw {
namespace {

using Answer = ADManagerForThisGame::RewardAnswer;

/// Threads that call whatever the game handed the fake SDKs lately, at random: a burst in
/// each frame of the main thread, run while the main thread runs its next frame (so the
/// queue stays bounded and every burst meets a frame), until stopped.
class Storm {
 public:
  static constexpr int kCallsPerFrame = 8;

  Storm(const FakeAds& ads, int threads) : done_(threads) {
    for (int i = 0; i < threads; ++i)
      threads_.emplace_back([this, &ads, i] { Blow(ads, i); });
  }
  ~Storm() { Stop(); }
  void Stop() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    for (std::thread& thread : threads_)
      if (thread.joinable()) thread.join();
  }
  int calls() const { return calls_; }
  /// The main thread has run another frame: a new burst begins, and the main thread goes on
  /// once every thread has finished the burst before.
  void NextFrame() {
    std::unique_lock lock(mutex_);
    const int frame = ++frame_;
    changed_.notify_all();
    changed_.wait(lock, [&] {
      for (const int done : done_)
        if (done < frame - 1) return false;
      return true;
    });
  }

 private:
  void Blow(const FakeAds& ads, int index) {
    std::mt19937 random(static_cast<unsigned>(index + 1));
    int seen = 0;
    for (;;) {
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return stop_ || frame_ != seen; });
        if (stop_) return;
        seen = frame_;
      }
      // The burst runs outside the lock, while the main thread runs its next frame.
      for (int i = 0; i < kCallsPerFrame; ++i)
        Call(ads, random);
      {
        std::lock_guard lock(mutex_);
        done_[index] = seen;
      }
      changed_.notify_all();
    }
  }

  void Call(const FakeAds& ads, std::mt19937& random) {
    const char* ids[] = {"Rewarded_Android", "Interstitial_Android"};
    {
      const auto units = Recent(ads.banner->Units());
      if (!units.empty()) {
        const auto& unit = units[random() % units.size()];
        switch (random() % 4) {
          case 0:
            unit->FireOpening();
            break;
          case 1:
            unit->FireClosed();
            break;
          case 2:
            unit->FireEarned();
            break;
          default:
            unit->FireFailedToShow();
            break;
        }
      }
      const std::string id = ids[random() % 2];
      switch (random() % 6) {
        case 0:
          ads.video->CompleteInitialization();
          break;
        case 1:
          for (const auto& listener : Recent(ads.video->LoadListeners()))
            listener->OnVexaAdsAdLoaded(id);
          break;
        case 2:
          for (const auto& listener : Recent(ads.video->ShowListeners()))
            listener->OnVexaAdsShowComplete(id, VideoAdsShowCompletionState::COMPLETED);
          break;
        case 3:
          for (const auto& listener : Recent(ads.video->ShowListeners()))
            listener->OnVexaAdsShowComplete(id, VideoAdsShowCompletionState::SKIPPED);
          break;
        case 4:
          for (const auto& listener : Recent(ads.video->ShowListeners()))
            listener->OnVexaAdsShowFailure(id, VideoAdsShowError::INTERNAL_ERROR, "storm");
          break;
        default:
          for (const auto& listener : Recent(ads.video->LoadListeners()))
            listener->OnVexaAdsFailedToLoad(id, VideoAdsLoadError::NO_FILL, "storm");
          break;
      }
      ++calls_;
    }
  }

  /// The last few of what was handed over: this scene's, and the scene before's.
  template <class T>
  static std::vector<T> Recent(std::vector<T> all) {
    constexpr size_t kRecent = 6;
    if (all.size() > kRecent) all.erase(all.begin(), all.end() - kRecent);
    return all;
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  bool stop_ = false;
  int frame_ = 0;
  std::vector<int> done_;  // the last frame each thread finished its burst for
  std::atomic<int> calls_{0};
  std::vector<std::thread> threads_;
};

/// Frames of the ad scene with requests in them and a reload every `reloadEvery` frames.
/// Every recorder must have been answered at most once.
void RunFrames(AdScene& scene, int frames, int reloadEvery, int& requests, int& answers,
               Storm* storm = nullptr) {
  std::vector<Ref<AnswerRecorder>> recorders;
  std::mt19937 random(99);
  for (int frame = 0; frame < frames; ++frame) {
    if (frame % reloadEvery == 0) {
      for (const Ref<AnswerRecorder>& recorder : recorders)
        if (recorder) {
          EXPECT_LE(recorder->answers.size(), 1u);
          answers += static_cast<int>(recorder->answers.size());
        }
      recorders.clear();
      scene.Load({.answerSeconds = 0.2f});
    }
    ADManagerForThisGame& broker = scene.broker();
    if (!broker.rewardPending() && random() % 3 == 0) {
      recorders.emplace_back(&scene.RequestAnswered(static_cast<int>(random() % 3)));
      ++requests;
    }
    if (random() % 5 == 0) broker.ShowInterstitial();
    scene.fixture.Step();
    if (storm) storm->NextFrame();
    for (const Ref<AnswerRecorder>& recorder : recorders)
      if (recorder) {
        ASSERT_LE(recorder->answers.size(), 1u) << "a request answered twice";
      }
  }
}

TEST(AdCallbackStorm, NotificationsFromSeveralThreadsReachOnlyLiveComponentsOnTheMainThread) {
  AdScene scene;
  scene.fixture.SetFrameDelta(0.05);
  int requests = 0, answers = 0;
  Storm storm(scene.ads, 4);
  RunFrames(scene, 600, 20, requests, answers, &storm);
  storm.Stop();
  scene.fixture.Step(2);  // what the storm posted last arrives and finds its scene gone or live
  EXPECT_GT(storm.calls(), 4 * Storm::kCallsPerFrame * 300) << "most frames met a burst";
  EXPECT_GT(requests, 50);
  EXPECT_GT(answers, 0);
  EXPECT_LE(answers, requests);
}

TEST(AdCallbackStorm, TheSimulatedNetworksCallingBackFromFourFreeThreadsAcrossReloads) {
  SimAdNetworks::Options options;
  options.lockstep = false;
  options.sdkThreads = 4;
  options.fillRate = 0.8f;
  options.initSeconds = 0;
  options.loadSeconds = 0.05;
  options.interstitialSeconds = 0.1;
  options.rewardedSeconds = 0.15;
  options.closeAfterSeconds = 0.05;
  options.skip = false;
  AdScene scene;
  scene.fixture.SetFrameDelta(0.05);
  // In place of the fakes: the simulated SDKs.
  SimAds sim(options);
  int requests = 0, answers = 0;
  RunFrames(scene, 1500, 15, requests, answers);
  scene.fixture.Step(5);
  EXPECT_GT(requests, 100);
  EXPECT_GT(answers, requests / 4) << "many requests were answered";
  EXPECT_LE(answers, requests);
  // However the storm's callbacks fell to the threads (one quick thread may have taken them
  // all), two callbacks at once, the first waiting for the second, run on two SDK threads.
  std::mutex mutex;
  std::condition_variable changed;
  bool secondRan = false;
  int done = 0;
  const auto finish = [&] {
    std::lock_guard lock(mutex);
    ++done;
    changed.notify_all();
  };
  sim.networks->CallBack({[&] {
    std::unique_lock lock(mutex);
    changed.wait_for(lock, std::chrono::seconds(10), [&] { return secondRan; });
    lock.unlock();
    finish();
  }});
  sim.networks->CallBack({[&] {
    {
      std::lock_guard lock(mutex);
      secondRan = true;
    }
    finish();
  }});
  {
    std::unique_lock lock(mutex);
    ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(20), [&] { return done == 2; }));
  }
  EXPECT_GE(sim.networks->sdkThreadIds().size(), 2u) << "callbacks came from several threads";
  for (const std::thread::id id : sim.networks->sdkThreadIds())
    EXPECT_NE(id, std::this_thread::get_id()) << "never the main thread";
}

}  // namespace
}  // namespace paw
