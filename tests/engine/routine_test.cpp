// Routines: the first step inside the start call, one resumption a frame, waiting on another
// routine, and their end with their object's deactivation or destruction.
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine.h"
#include "tests/support/recording_component.h"
#include "tests/support/scene_fixture.h"

namespace paw {
namespace {

// Writes "<label><step>@<frame>" for each step it runs, so tests see when each step ran.
class Stepper : public Behaviour<Stepper> {
 public:
  explicit Stepper(MomentLog& log) : log_(&log) {}

  /// Runs `steps` steps, one a frame, then writes "<label>.end@<frame>".
  Routine Steps(std::string label, int steps) {
    for (int i = 0; i < steps; ++i) {
      Note(label + std::to_string(i));
      co_await NextFrame{};
    }
    Note(label + ".end");
  }
  /// Writes "<label>.begin", waits for `child` to end, then writes "<label>.after".
  Routine AwaitChild(std::string label, int childSteps) {
    Note(label + ".begin");
    co_await Steps(label + ".child", childSteps);
    Note(label + ".after");
  }
  /// Waits a frame, then for the routine that `other` names, then one frame more.
  Routine AwaitHandle(std::string label, const RoutineHandle* other) {
    Note(label + ".begin");
    co_await NextFrame{};
    co_await *other;
    Note(label + ".after");
    co_await NextFrame{};
    Note(label + ".done");
  }
  Routine DeactivateSelf() {
    Note("deactivating");
    gameObject().SetActive(false);
    co_await NextFrame{};
    Note("resumed");
  }
  Routine Forever() {
    for (int i = 0;; ++i) {
      Note("tick" + std::to_string(i));
      co_await NextFrame{};
    }
  }
  /// Starts another routine of its owner from inside its own step.
  Routine Spawner() {
    co_await NextFrame{};
    StartRoutine(Steps("spawned", 2));
  }
  Routine ObservePlaying() {
    playingSeen = Application::isPlaying();
    co_await NextFrame{};
    playingSeen = playingSeen && Application::isPlaying();
  }

  Routine ResolveRoutine(std::string_view name) override {
    if (name == "Twice") return Steps("Twice", 2);
    return {};
  }

  bool playingSeen = false;

 private:
  void Note(const std::string& what) {
    log_->push_back(what + "@" + std::to_string(Time::frameCount()));
  }
  MomentLog* log_;
};

class Routines : public ::testing::Test {
 protected:
  Stepper& SpawnStepper(std::string name = "Stepper") {
    return scene.Spawn<Stepper>(std::move(name), log);
  }
  SceneFixture scene;
  MomentLog log;
};

TEST_F(Routines, FirstStepRunsInsideTheStartCall) {
  auto& s = SpawnStepper();
  RoutineHandle h = s.StartRoutine(s.Steps("r", 2));
  EXPECT_EQ(log, (MomentLog{"r0@0"}));
  EXPECT_TRUE(h.IsRunning());
}

TEST_F(Routines, ResumedOncePerFrame) {
  auto& s = SpawnStepper();
  RoutineHandle h = s.StartRoutine(s.Steps("r", 3));
  scene.Step(4);
  EXPECT_EQ(log, (MomentLog{"r0@0", "r1@1", "r2@2", "r.end@3"}));
  EXPECT_FALSE(h.IsRunning());
}

TEST_F(Routines, StartedDuringAFrameHasHadItsStepForThatFrame) {
  auto& s = SpawnStepper();
  s.StartRoutine(s.Spawner());
  scene.Step(3);
  // Started in frame 1's routine pass: not resumed again in that pass.
  EXPECT_EQ(log, (MomentLog{"spawned0@1", "spawned1@2", "spawned.end@3"}));
}

TEST_F(Routines, AwaitingAChildResumesRightAfterItEnds) {
  auto& s = SpawnStepper();
  s.StartRoutine(s.AwaitChild("p", 2));
  EXPECT_EQ(log, (MomentLog{"p.begin@0", "p.child0@0"})) << "the child's first step is inline";
  scene.Step(3);
  EXPECT_EQ(log,
            (MomentLog{"p.begin@0", "p.child0@0", "p.child1@1", "p.child.end@2", "p.after@2"}));
}

TEST_F(Routines, AChildThatEndsInItsFirstStepDoesNotCostAFrame) {
  auto& s = SpawnStepper();
  s.StartRoutine(s.AwaitChild("p", 0));
  EXPECT_EQ(log, (MomentLog{"p.begin@0", "p.child.end@0", "p.after@0"}));
}

// The waiter resumes in the pass in which the other ends, whether it comes before or after
// the other in the pass, and still only once in that frame.
class RoutinesAwaitHandle : public Routines, public ::testing::WithParamInterface<bool> {};

TEST_P(RoutinesAwaitHandle, WaiterResumesInThePassTheOtherEnds) {
  const bool waiterFirst = GetParam();
  auto& owner = SpawnStepper("Owner");
  auto& other = SpawnStepper("Other");
  RoutineHandle target;
  if (waiterFirst) {
    owner.StartRoutine(owner.AwaitHandle("w", &target));
    target = other.StartRoutine(other.Steps("t", 2));
  } else {
    target = other.StartRoutine(other.Steps("t", 2));
    owner.StartRoutine(owner.AwaitHandle("w", &target));
  }
  scene.Step(4);
  const MomentLog tail = {"t1@1", "t.end@2", "w.after@2", "w.done@3"};
  MomentLog expected =
      waiterFirst ? MomentLog{"w.begin@0", "t0@0"} : MomentLog{"t0@0", "w.begin@0"};
  expected.insert(expected.end(), tail.begin(), tail.end());
  EXPECT_EQ(log, expected);
}

INSTANTIATE_TEST_SUITE_P(Routines, RoutinesAwaitHandle, ::testing::Bool(), [](const auto& info) {
  return std::string(info.param ? "waiterFirst" : "targetFirst");
});

TEST_F(Routines, AwaitingAnEndedRoutineGoesStraightOn) {
  auto& s = SpawnStepper();
  RoutineHandle done = s.StartRoutine(s.Steps("t", 0));
  ASSERT_FALSE(done.IsRunning());
  s.StartRoutine(s.AwaitHandle("w", &done));
  scene.Step(2);
  EXPECT_EQ(log, (MomentLog{"t.end@0", "w.begin@0", "w.after@1", "w.done@2"}));
}

// Deactivating the owner's object, or a parent of it, ends the routine for good.
class RoutinesDeactivation : public Routines, public ::testing::WithParamInterface<bool> {};

TEST_P(RoutinesDeactivation, StopsAndIsNotRestartedByReactivation) {
  const bool viaParent = GetParam();
  GameObject& parent = GameObject::Create("Parent");
  GameObject& child = GameObject::Create("Child", &parent.transform());
  auto& s = child.AddComponent<Stepper>(log);
  RoutineHandle h = s.StartRoutine(s.Forever());
  scene.Step();
  ASSERT_EQ(log, (MomentLog{"tick0@0", "tick1@1"}));

  GameObject& switched = viaParent ? parent : child;
  switched.SetActive(false);
  EXPECT_FALSE(h.IsRunning());
  scene.Step(2);
  switched.SetActive(true);
  scene.Step(2);
  EXPECT_EQ(log, (MomentLog{"tick0@0", "tick1@1"}));
}

INSTANTIATE_TEST_SUITE_P(Routines, RoutinesDeactivation, ::testing::Bool(), [](const auto& info) {
  return std::string(info.param ? "parent" : "self");
});

class RoutinesDestruction : public Routines, public ::testing::WithParamInterface<bool> {};

TEST_P(RoutinesDestruction, DieWithTheirObject) {
  const bool viaParent = GetParam();
  GameObject& parent = GameObject::Create("Parent");
  GameObject& child = GameObject::Create("Child", &parent.transform());
  auto& s = child.AddComponent<Stepper>(log);
  RoutineHandle h = s.StartRoutine(s.Forever());
  Destroy(viaParent ? parent : child);
  scene.Step();  // destroyed at the end of this frame
  EXPECT_FALSE(h.IsRunning());
  const MomentLog atDestruction = log;
  scene.Step(3);
  EXPECT_EQ(log, atDestruction);
}

INSTANTIATE_TEST_SUITE_P(Routines, RoutinesDestruction, ::testing::Bool(), [](const auto& info) {
  return std::string(info.param ? "parent" : "self");
});

TEST_F(Routines, DeactivatingItsOwnObjectFromInsideAStepEndsIt) {
  auto& s = SpawnStepper();
  RoutineHandle h = s.StartRoutine(s.DeactivateSelf());
  EXPECT_FALSE(h.IsRunning());
  scene.Step(2);
  EXPECT_EQ(log, (MomentLog{"deactivating@0"}));
}

TEST_F(Routines, StopRoutineEndsOnlyThatRoutine) {
  auto& s = SpawnStepper();
  RoutineHandle a = s.StartRoutine(s.Steps("a", 5));
  RoutineHandle b = s.StartRoutine(s.Steps("b", 5));
  s.StopRoutine(a);
  scene.Step();
  EXPECT_FALSE(a.IsRunning());
  EXPECT_TRUE(b.IsRunning());
  EXPECT_EQ(log, (MomentLog{"a0@0", "b0@0", "b1@1"}));
}

TEST_F(Routines, StartedByNameThroughResolveRoutine) {
  auto& s = SpawnStepper();
  RoutineHandle known = s.StartRoutine("Twice");
  EXPECT_TRUE(known.IsRunning());
  EXPECT_EQ(log, (MomentLog{"Twice0@0"}));
  EXPECT_TRUE(scene.errors().empty());

  RoutineHandle unknown = s.StartRoutine("Thrice");
  EXPECT_FALSE(unknown.IsRunning());
  ASSERT_EQ(scene.errors().size(), 1u);
  EXPECT_NE(scene.errors()[0].find("Thrice"), std::string::npos) << scene.errors()[0];
  EXPECT_EQ(log, (MomentLog{"Twice0@0"}));
}

TEST_F(Routines, ApplicationIsPlayingWhileFramesRun) {
  auto& s = SpawnStepper();
  s.StartRoutine(s.ObservePlaying());
  scene.Step(2);
  EXPECT_TRUE(s.playingSeen);
}

// The runner reuses the slot of an ended routine for the next one it starts; a handle to the
// ended routine must go on telling it ended, and stopping or awaiting it must not reach the
// routine that holds the slot now.
TEST_F(Routines, AHandleOfAnEndedRoutineIsNotFooledByItsSlotsNextRoutine) {
  auto& s = SpawnStepper();
  RoutineRunner& runner = scene.runtime().routines();
  RoutineHandle ended = s.StartRoutine(s.Steps("a", 1));
  scene.Step();
  ASSERT_FALSE(ended.IsRunning());
  const size_t slots = runner.slotCount();
  RoutineHandle later = s.StartRoutine(s.Forever());
  EXPECT_EQ(runner.slotCount(), slots) << "the ended routine's slot is reused";
  EXPECT_FALSE(ended.IsRunning());
  EXPECT_TRUE(later.IsRunning());
  s.StopRoutine(ended);
  EXPECT_TRUE(later.IsRunning()) << "stopping the ended routine stopped its slot's next one";
  s.StartRoutine(s.AwaitHandle("w", &ended));
  scene.Step(2);
  EXPECT_TRUE(later.IsRunning());
  EXPECT_EQ(log, (MomentLog{"a0@0", "a.end@1", "tick0@1", "w.begin@1", "tick1@2", "w.after@2",
                            "tick2@3", "w.done@3"}));
}

// Routine frames come from the runtime's pool of ended frames and go back to it. A frame
// may outlive the runtime it was made in, or be made with none: it is freed all the same,
// into the pool of whichever runtime runs when it ends.
Routine WaitOneFrame() {
  co_await NextFrame{};
}

TEST(RoutineFrames, AFrameEndedUnderALaterRuntimeJoinsThatRuntimesPool) {
  auto first = std::make_unique<Runtime>();
  Routine made = WaitOneFrame();
  first.reset();
  Runtime later;
  BlockPool& pool = later.routines().framePool();
  ASSERT_EQ(pool.keptCount(), 0u);
  made = Routine{};
  EXPECT_EQ(pool.keptCount(), 1u);
  Routine next = WaitOneFrame();
  EXPECT_EQ(pool.keptCount(), 0u) << "the next frame of the same size takes the kept block";
}

TEST(RoutineFrames, AFrameMadeWithNoRuntimeEndsInTheRuntimeThatRuns) {
  Routine made = WaitOneFrame();
  Runtime runtime;
  made = Routine{};
  EXPECT_EQ(runtime.routines().framePool().keptCount(), 1u);
}

// Which blocks a pool hands out again: the kept one of the same size class, or a new one.
struct FrameSizes {
  std::size_t freed, asked;
  bool kept, reused;
};

TEST(BlockPoolTest, AKeptBlockServesFramesOfItsSizeClassOnly) {
  const FrameSizes cases[] = {
      {100, 100, true, true},   {100, 128, true, true},     {65, 120, true, true},
      {100, 129, true, false},  {200, 100, true, false},    {64, 1, true, true},
      {2048, 2000, true, true}, {3000, 3000, false, false},
  };
  for (const FrameSizes& c : cases) {
    BlockPool pool;
    void* block = pool.Allocate(c.freed);
    pool.Free(block, c.freed);
    EXPECT_EQ(pool.keptCount(), c.kept ? 1u : 0u) << c.freed;
    void* next = pool.Allocate(c.asked);
    // A block given back to the heap may come back from it: only kept ones are compared.
    if (c.kept) {
      EXPECT_EQ(next == block, c.reused) << c.freed << " then " << c.asked;
    }
    pool.Free(next, c.asked);
  }
}

}  // namespace
}  // namespace paw
