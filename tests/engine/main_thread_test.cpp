// The main-thread queue: work posted from any thread runs at the beginning of the next
// frame, on the main thread, in the order it was posted. Each runtime has its own; work
// posted with no runtime, or left queued when its runtime goes, is dropped unrun.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/runtime.h"
#include "platform/engine.h"
#include "tests/support/recording_component.h"
#include "tests/support/scene_fixture.h"

namespace paw {
namespace {

using Moment = RecordingComponent::Moment;

class MainThreadQueue : public ::testing::Test {
 protected:
  SceneFixture scene;
  MomentLog log;
};

TEST_F(MainThreadQueue, PostFromAnotherThreadRunsAtTheNextFrameBegin) {
  scene.Spawn<RecordingComponent>("A", log);
  log.clear();
  const std::thread::id mainThread = std::this_thread::get_id();
  std::vector<int> ran;
  std::vector<std::thread::id> ranOn;
  std::thread worker([&] {
    for (int i = 0; i < 100; ++i)
      MainThread::Post([&, i] {
        ran.push_back(i);
        ranOn.push_back(std::this_thread::get_id());
        if (i == 0) log.push_back("posted@" + std::to_string(Time::frameCount()));
      });
  });
  worker.join();
  EXPECT_TRUE(ran.empty()) << "posted work waits for a frame";

  scene.Step();
  std::vector<int> expected(100);
  for (int i = 0; i < 100; ++i)
    expected[i] = i;
  EXPECT_EQ(ran, expected);
  for (auto id : ranOn)
    EXPECT_EQ(id, mainThread);
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front(), "posted@1") << "before Start and the rest of the frame";
  EXPECT_EQ(log[1], "A.Start");
}

TEST_F(MainThreadQueue, WorkPostedDuringAFrameWaitsForTheNext) {
  auto& a = scene.Spawn<RecordingComponent>("A", log);
  std::vector<int> ranInFrame;
  a.On(Moment::Update, [&] {
    if (Time::frameCount() == 1)
      MainThread::Post([&] { ranInFrame.push_back(Time::frameCount()); });
  });
  scene.Step();
  EXPECT_TRUE(ranInFrame.empty());
  scene.Step(2);
  EXPECT_EQ(ranInFrame, (std::vector<int>{2}));
}

TEST_F(MainThreadQueue, ConcurrentPostersKeepTheirOwnOrder) {
  constexpr int kPerThread = 2000;
  std::vector<std::pair<int, int>> ran;  // (poster, sequence number)
  std::atomic<int> finished{0};
  std::vector<std::thread> posters;
  for (int t = 0; t < 3; ++t)
    posters.emplace_back([&, t] {
      for (int i = 0; i < kPerThread; ++i)
        MainThread::Post([&ran, t, i] { ran.emplace_back(t, i); });
      finished++;
    });
  // Frames run while the posters post.
  while (finished.load() < 3)
    scene.Step();
  for (auto& p : posters)
    p.join();
  scene.Step();

  ASSERT_EQ(ran.size(), 3u * kPerThread);
  std::vector<int> next(3, 0);
  for (auto [t, i] : ran) {
    ASSERT_EQ(i, next[t]) << "poster " << t;
    next[t]++;
  }
}

TEST(MainThreadWithoutRuntime, APostIsDroppedAndLetsGoOfItsWork) {
  ASSERT_FALSE(Runtime::HasCurrent());
  auto token = std::make_shared<int>(0);
  bool ran = false;
  std::thread late([&, held = token] { MainThread::Post([&ran, held] { ran = true; }); });
  late.join();
  EXPECT_EQ(token.use_count(), 1) << "nothing keeps the work";
  Runtime next;
  next.Frame(1.0 / 60);
  EXPECT_FALSE(ran) << "a later runtime does not run it";
}

TEST(MainThreadWithoutRuntime, PostersRaceRuntimesComingAndGoing) {
  // An outside-service thread keeps answering while runs end and begin: every post either
  // runs on the main thread in some runtime's frame or is dropped, and none outlives them.
  auto token = std::make_shared<int>(0);
  std::atomic<bool> stop{false};
  std::atomic<int> ranOffMain{0};
  const std::thread::id mainThread = std::this_thread::get_id();
  int ranInRun = 0;
  std::thread poster([&, held = token] {
    while (!stop.load())
      MainThread::Post([&, held] {
        if (std::this_thread::get_id() != mainThread) ranOffMain++;
        ++ranInRun;
      });
  });
  int runsThatRanWork = 0;
  for (int run = 0; run < 20; ++run) {
    std::optional<Runtime> runtime;
    runtime.emplace();
    ranInRun = 0;
    // Frames until something posted into this run has run (bounded, should the poster stall).
    for (int frame = 0; frame < 100000 && ranInRun == 0; ++frame) {
      runtime->Frame(1.0 / 60);
      std::this_thread::yield();
    }
    runsThatRanWork += ranInRun > 0;
    runtime.reset();  // with work still queued
  }
  stop = true;
  poster.join();
  EXPECT_EQ(ranOffMain.load(), 0);
  EXPECT_EQ(runsThatRanWork, 20);
  EXPECT_EQ(token.use_count(), 1) << "work queued in a dead runtime was dropped, not kept";
}

}  // namespace
}  // namespace paw
