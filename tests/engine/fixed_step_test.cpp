// The fixed-step loop: how many physics steps each frame runs for a frame length, a step
// length and a time scale, counted both at the components and at the physics subsystem.
#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "engine/runtime.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "tests/support/recording_component.h"
#include "tests/support/scene_fixture.h"

namespace paw {
namespace {

using Moment = RecordingComponent::Moment;

// Counts the steps at the subsystem, to be compared with the FixedUpdate calls a component
// receives in the same frame.
class StepCounter final : public Subsystem {
 public:
  void PhysicsStep(float dt) override {
    steps++;
    lastDt = dt;
  }
  int steps = 0;
  float lastDt = 0;
};

struct StepCase {
  const char* name;
  double dt;
  float fixedDeltaTime;
  float timeScale;
  // One entry for each frame, so its length also decides how many frames the case runs.
  std::vector<int> stepsPerFrame;
};
void PrintTo(const StepCase& c, std::ostream* os) {
  *os << c.name;
}

class FixedStepsTable : public ::testing::TestWithParam<StepCase> {
 protected:
  SceneFixture scene;
  MomentLog log;
};

TEST_P(FixedStepsTable, StepsPerFrame) {
  const StepCase& c = GetParam();
  StepCounter physics;
  scene.runtime().AddSubsystem(physics);
  Time::SetFixedDeltaTime(c.fixedDeltaTime);
  Time::SetTimeScale(c.timeScale);
  scene.SetFrameDelta(c.dt);
  auto& body = scene.Spawn<RecordingComponent>("Body", log);

  std::vector<int> components, subsystem;
  for (size_t frame = 0; frame < c.stepsPerFrame.size(); ++frame) {
    // Both counters only grow, so the share of one frame is the difference across its step.
    const int before = body.Count(Moment::FixedUpdate), physicsBefore = physics.steps;
    scene.Step();
    components.push_back(body.Count(Moment::FixedUpdate) - before);
    subsystem.push_back(physics.steps - physicsBefore);
  }
  EXPECT_EQ(components, c.stepsPerFrame);
  EXPECT_EQ(subsystem, c.stepsPerFrame);
  // The paused cases run no physics step and leave lastDt at 0, so there is nothing to compare.
  if (physics.steps > 0) {
    // The time scale changes the number of steps and not their length: double speed runs two steps
    // of 0.02, not one of 0.04.
    EXPECT_FLOAT_EQ(physics.lastDt, c.fixedDeltaTime);
  }
  // The subsystem is a local of the test while the scene belongs to the fixture and outlives it,
  // so it has to be taken out before it goes.
  scene.runtime().RemoveSubsystem(physics);
}

INSTANTIATE_TEST_SUITE_P(
    FixedSteps, FixedStepsTable,
    ::testing::Values(
        StepCase{"frameEqualsStep", 0.02, 0.02f, 1, {1, 1, 1, 1, 1, 1}},
        StepCase{"sixtyHertz", 1.0 / 60.0, 0.02f, 1, {0, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1}},
        StepCase{"frameOfTwoAndAHalfSteps", 0.05, 0.02f, 1, {2, 3, 2, 3}},
        StepCase{"frameOfOneAndAHalfSteps", 0.03, 0.02f, 1, {1, 2, 1, 2}},
        StepCase{"smallerStep", 0.02, 0.01f, 1, {2, 2, 2}},
        StepCase{"paused", 0.02, 0.02f, 0, {0, 0, 0, 0}},
        StepCase{"pausedLongFrame", 1.0, 0.02f, 0, {0, 0}},
        StepCase{"doubleSpeed", 0.02, 0.02f, 2, {2, 2, 2}},
        StepCase{"halfSpeed", 0.02, 0.02f, 0.5f, {0, 1, 0, 1}},
        StepCase{"hugeFrameIsCapped", 10.0, 0.02f, 1, {16}},
        // 7 ms frames never add up to a step exactly: the remainder carries.
        StepCase{"framesThatDoNotAddUp", 0.007, 0.02f, 1, {0, 0, 1, 0, 0, 1, 0, 0, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

class FixedSteps : public ::testing::Test {
 protected:
  SceneFixture scene;
  MomentLog log;
};

TEST_F(FixedSteps, PauseHoldsTheRemainderUntilResumed) {
  scene.SetFrameDelta(0.03);
  auto& body = scene.Spawn<RecordingComponent>("Body", log);
  scene.Step();  // one step, 0.01 s left over
  ASSERT_EQ(body.Count(Moment::FixedUpdate), 1);
  Time::SetTimeScale(0);
  // Paused frames neither add to the 0.01 s left over nor throw it away. If it were lost, the last
  // frame would run one step and the total would be 2.
  scene.Step(10);
  EXPECT_EQ(body.Count(Moment::FixedUpdate), 1);
  Time::SetTimeScale(1);
  scene.Step();  // 0.01 + 0.03: two steps
  EXPECT_EQ(body.Count(Moment::FixedUpdate), 3);
}

TEST_F(FixedSteps, SimulatedSecondsRunTheirShareOfSteps) {
  auto& body = scene.Spawn<RecordingComponent>("Body", log);
  scene.Simulate(1.0f);  // 60 frames of 1/60 s
  // One second is 60 updates but 1 / 0.02 = 50 steps, so some frames run no step at all.
  EXPECT_EQ(body.Count(Moment::Update), 60);
  EXPECT_EQ(body.Count(Moment::FixedUpdate), 50);
}

/// Counts the presses its physics steps see.
class StepPressReader : public Behaviour<StepPressReader> {
 public:
  int seen = 0;
  void FixedUpdate() override {
    if (Input::GetMouseButtonDown(0)) ++seen;
  }
};

TEST(KeptPress, APressWaitsForTheNextStepAndIsSeenOnce) {
  struct Case {
    const char* name;
    double dt;
  };
  // 60 frames a second run no step in one frame of six; 25 a second run two or three.
  for (const Case c : {Case{"sixty", 1.0 / 60.0}, Case{"thirty", 1.0 / 30.0},
                       Case{"hundredFortyFour", 1.0 / 144.0}, Case{"ten", 0.1}}) {
    SCOPED_TRACE(c.name);
    SceneFixture fresh;
    fresh.SetFrameDelta(c.dt);
    auto& reader = fresh.Spawn<StepPressReader>("Reader");
    for (int frame = 0; frame < 300; ++frame) {
      // 31 frames apart: the presses fall on every phase of the steps against the frames.
      if (frame % 31 == 0) fresh.runtime().nextInput().pointerDown = true;
      fresh.Step();
    }
    EXPECT_EQ(reader.seen, 10);
  }
}

TEST_F(FixedSteps, APressWhilePausedIsNotKeptForTheResume) {
  auto& reader = scene.Spawn<StepPressReader>("Reader");
  Time::SetTimeScale(0);
  scene.runtime().nextInput().pointerDown = true;
  scene.Step(2);
  Time::SetTimeScale(1);
  scene.Step(3);
  EXPECT_EQ(reader.seen, 0);
}

TEST_F(FixedSteps, RefusesAStepLengthThatIsNotPositive) {
  Time::SetFixedDeltaTime(0);
  Time::SetFixedDeltaTime(-1);
  // Both calls leave the earlier length in force, and each reports its own error.
  EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
  EXPECT_EQ(scene.errors().size(), 2u);
}

}  // namespace
}  // namespace paw
