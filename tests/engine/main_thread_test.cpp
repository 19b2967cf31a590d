// The main-thread queue: work posted from any thread runs at the beginning of the next
// frame, on the main thread, in the order it was posted.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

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

}  // namespace
}  // namespace paw
