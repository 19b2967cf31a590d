// The order of the moments within one frame, and the clock that the moments see.
#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "engine/runtime.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "tests/support/recording_component.h"
#include "tests/support/scene_fixture.h"

namespace paw {
namespace {

using Moment = RecordingComponent::Moment;

// Stands where the physics world and the animation player plug in.
class RecordingSubsystem final : public Subsystem {
 public:
  explicit RecordingSubsystem(MomentLog& log) : log_(log) {}
  void PhysicsStep(float) override { log_.push_back("physics"); }
  void Animate(float) override { log_.push_back("animate"); }

 private:
  // The recording components write to the same log, so subsystem calls and component moments land
  // in one sequence that can be compared as a whole.
  MomentLog& log_;
};

// Logs every slot it is called in; its physics step reports one contact between two
// colliders, which the runtime hands to their components.
class SlotRecorder final : public Subsystem {
 public:
  explicit SlotRecorder(MomentLog& log) : log_(log) {}
  void BeginFrame() override { log_.push_back("beginFrame"); }
  void BeforePhysicsStep(float) override { log_.push_back("beforePhysicsStep"); }
  void PhysicsStep(float) override { log_.push_back("physicsStep"); }
  // Nothing here empties the buffer between calls, so a contact put in once is reported again
  // after the next physics step.
  const ContactBuffer* StepContacts() override {
    log_.push_back("stepContacts");
    return &contacts;
  }
  void AfterContacts() override { log_.push_back("afterContacts"); }
  void Animate(float) override { log_.push_back("animate"); }
  void EndFrame() override { log_.push_back("endFrame"); }
  ContactBuffer contacts;

 private:
  MomentLog& log_;
};

class Ticker : public Behaviour<Ticker> {
 public:
  explicit Ticker(MomentLog& log) : log_(&log) {}
  // Logs one entry per resume and then suspends until the next frame. The loop has no exit, so the
  // routine lasts until something outside it ends it.
  Routine Tick() {
    for (;;) {
      log_->push_back(gameObject().name + ".routine");
      co_await NextFrame{};
    }
  }

 private:
  // A pointer, where the subsystems hold a reference: a reference member would leave the component
  // without copy assignment.
  MomentLog* log_;
};

class FrameOrder : public ::testing::Test {
 protected:
  SceneFixture scene;
  MomentLog log;
};

TEST_F(FrameOrder, PhasesRunInTheirFixedOrder) {
  RecordingSubsystem subsystem(log);
  scene.runtime().AddSubsystem(subsystem);
  // Registering only stores the builder. It runs when the scene is loaded, so "build" in the log
  // marks the moment of the load itself, ahead of the Awake of what it creates.
  SceneManager::Register("FrameOrder.Next", [this] {
    log.push_back("build");
    GameObject::Create("Next").AddComponent<RecordingComponent>(log);
  });

  auto& a = scene.Spawn<RecordingComponent>("A", log);
  auto& ticker = a.gameObject().AddComponent<Ticker>(log);
  ticker.StartRoutine(ticker.Tick());
  auto& doomed = scene.Spawn<RecordingComponent>("Doomed", log);
  // Both requests are made in the middle of Update, and neither acts at once: Doomed still gets
  // its own Update, and its OnDestroy comes only after animation and routines. The load follows,
  // taking A with it before the new scene is built.
  a.On(Moment::Update, [&] {
    Destroy(doomed.gameObject());
    SceneManager::LoadScene("FrameOrder.Next");
  });
  // Drops what the set-up logged, such as the Awake of A and Doomed, so the list below holds this
  // one frame only.
  log.clear();

  // Focus that comes back: a loss would hold the frame's steps.
  scene.runtime().PostFocus(true);
  // Posted after the focus change but expected before it: the queue is drained first, whatever the
  // order of the two calls.
  MainThread::Post([this] { log.push_back("posted"); });
  scene.SetFrameDelta(0.04);  // two fixed steps of 0.02
  scene.Step();

  // Within a moment, components follow their order of creation. Next wakes at the end of this
  // frame but has no Start here, since the frame's start phase is long over.
  const MomentLog expected = {
      "posted",  // begin: main-thread queue
      "A.OnApplicationFocus",
      "Doomed.OnApplicationFocus",  // begin: focus
      "A.Start",
      "Doomed.Start",  // start
      "A.FixedUpdate",
      "Doomed.FixedUpdate",
      "physics",  // first step
      "A.FixedUpdate",
      "Doomed.FixedUpdate",
      "physics",  // second step
      "A.Update",
      "Doomed.Update",  // update
      "animate",
      "A.routine",         // animation, routines
      "Doomed.OnDestroy",  // end: due destroys
      "A.OnDestroy",
      "build",
      "Next.Awake"  // end: the requested load
  };
  EXPECT_EQ(log, expected);
  // The subsystem is a local and the runtime belongs to the fixture, so it has to be taken out
  // before it goes out of scope. The check above is an EXPECT, not an ASSERT, so that a failure
  // still reaches this line.
  scene.runtime().RemoveSubsystem(subsystem);
}

TEST_F(FrameOrder, SubsystemSlotsRunInTheirOrderAroundTheMoments) {
  SlotRecorder slots(log);
  scene.runtime().AddSubsystem(slots);
  auto& a = scene.Spawn<RecordingComponent>("A", log);
  auto& b = scene.Spawn<RecordingComponent>("B", log);
  ContactEvent& touch = slots.contacts.events.emplace_back();
  touch.colliderA = Ref<Collider>(&a.gameObject().AddComponent<BoxCollider>());
  touch.colliderB = Ref<Collider>(&b.gameObject().AddComponent<BoxCollider>());
  // Makes the runtime deliver OnCollisionEnter. The flag is never reset, so both steps of the
  // measured frame report an enter, not an enter followed by a stay.
  touch.begins = true;
  scene.Step();  // A and B start
  log.clear();

  scene.SetFrameDelta(0.04);  // two fixed steps of 0.02
  scene.Step();
  const MomentLog oneStep = {"A.FixedUpdate",      "B.FixedUpdate", "beforePhysicsStep",
                             "physicsStep",        "stepContacts",  "A.OnCollisionEnter",
                             "B.OnCollisionEnter", "afterContacts"};
  MomentLog expected = {"beginFrame"};
  // The eight entries of a step repeat as a block, contacts included, while beginFrame and
  // endFrame frame the whole: 1 + 2 * 8 + 4 = 21 entries.
  for (int step = 0; step < 2; ++step)
    expected.insert(expected.end(), oneStep.begin(), oneStep.end());
  expected.insert(expected.end(), {"A.Update", "B.Update", "animate", "endFrame"});
  EXPECT_EQ(log, expected);
  scene.runtime().RemoveSubsystem(slots);
}

// Timing is on while more watches were started than stopped: {true, true, false} leaves one reader
// and is timed, {true, false} leaves none.
struct WatchCase {
  const char* name;
  std::vector<bool> watches;  // WatchPhaseTimes calls, in order
  bool timed;
};

class PhaseTimesWatched : public ::testing::TestWithParam<WatchCase> {};

TEST_P(PhaseTimesWatched, ThePhasesAreTimedWhileAnyReaderWatches) {
  SceneFixture scene;
  MomentLog log;
  SlotRecorder slots(log);
  scene.runtime().AddSubsystem(slots);
  scene.Spawn<RecordingComponent>("A", log);
  // Long enough for fixed steps to run, so that the step phases have something to time.
  scene.SetFrameDelta(0.04);
  for (bool watch : GetParam().watches)
    scene.runtime().WatchPhaseTimes(watch);
  scene.Step();
  const PhaseTimes& t = scene.runtime().lastPhaseTimes();
  // The draw entry is left out because Step does not draw; it is checked on its own below.
  for (double entry : {t.begin, t.start, t.fixedUpdate, t.beforePhysics, t.physics, t.contacts,
                       t.update, t.animation, t.routines, t.end}) {
    if (GetParam().timed)
      EXPECT_GT(entry, 0) << "every phase that ran is timed";
    else
      EXPECT_EQ(entry, 0) << "nobody reads the times";
  }
  EXPECT_EQ(t.draw, 0) << "nothing was drawn";
  // Runs in all the cases, including those with no reader, which shows that the draw time does not
  // depend on the watch count.
  scene.runtime().Draw([] {});
  EXPECT_GT(scene.runtime().lastPhaseTimes().draw, 0) << "the window's drawing is always timed";
  scene.runtime().RemoveSubsystem(slots);
}

// The last argument turns the case name into part of the test name, where googletest accepts only
// letters, digits and underscores; hence names without spaces.
INSTANTIATE_TEST_SUITE_P(Readers, PhaseTimesWatched,
                         ::testing::Values(WatchCase{"Nobody", {}, false},
                                           WatchCase{"OneReader", {true}, true},
                                           WatchCase{"OneOfTwoLeft", {true, true, false}, true},
                                           WatchCase{"TheOnlyOneLeft", {true, false}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrameOrder, FocusReachesOnlyActiveComponents) {
  auto& shown = scene.Spawn<RecordingComponent>("Shown", log);
  auto& hidden = scene.Spawn<RecordingComponent>("Hidden", log);
  hidden.gameObject().SetActive(false);
  // Two changes before one frame are both delivered, in order, and not merged into the last one:
  // the count reaches 2 and the final state is focused.
  scene.runtime().PostFocus(false);
  scene.runtime().PostFocus(true);
  scene.Step();
  EXPECT_EQ(shown.Count(Moment::OnApplicationFocus), 2);
  EXPECT_TRUE(shown.lastFocus);
  EXPECT_EQ(hidden.Count(Moment::OnApplicationFocus), 0);
  scene.Step();
  EXPECT_EQ(shown.Count(Moment::OnApplicationFocus), 2) << "a focus change is delivered once";
}

TEST_F(FrameOrder, FrameCountNumbersTheFrameBeingRun) {
  auto& a = scene.Spawn<RecordingComponent>("A", log);
  std::vector<int> seen;
  // The count reads 0 before any frame and 1 inside the first Update, so it moves on before Update
  // and keeps its value after the frame ends.
  a.On(Moment::Update, [&] { seen.push_back(Time::frameCount()); });
  EXPECT_EQ(Time::frameCount(), 0);
  scene.Step(3);
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(Time::frameCount(), 3);
}

// The expected delta is the real one, capped at a third of a second and then scaled: 2.0 at half
// speed gives 1/3 * 0.5 = 1/6. Scaling before the cap would give 1/3 instead.
struct ClockCase {
  const char* name;
  double realDt;
  float timeScale;
  float deltaTime;  // expected in Update
};
// googletest finds this by argument-dependent lookup and prints the case by name instead of as raw
// bytes.
void PrintTo(const ClockCase& c, std::ostream* os) {
  *os << c.name;
}

class FrameClock : public ::testing::TestWithParam<ClockCase> {
 protected:
  SceneFixture scene;
  MomentLog log;
};

TEST_P(FrameClock, MomentsSeeTheFramesClock) {
  const ClockCase& c = GetParam();
  Time::SetTimeScale(c.timeScale);
  scene.SetFrameDelta(c.realDt);
  auto& a = scene.Spawn<RecordingComponent>("A", log);
  // No case expects -1, so an Update that never ran fails the checks instead of passing by chance,
  // which a start value of 0 would allow in the paused case.
  float updateDelta = -1, updateUnscaled = -1, updateTime = -1;
  std::vector<float> fixedDeltas;
  a.On(Moment::Update, [&] {
    updateDelta = Time::deltaTime();
    updateUnscaled = Time::unscaledDeltaTime();
    updateTime = Time::time();
  });
  a.On(Moment::FixedUpdate, [&] { fixedDeltas.push_back(Time::deltaTime()); });

  scene.Step();
  EXPECT_FLOAT_EQ(updateDelta, c.deltaTime);
  // The unscaled delta is neither scaled nor capped: the long frames still report 2.0 here.
  EXPECT_FLOAT_EQ(updateUnscaled, static_cast<float>(c.realDt));
  EXPECT_FLOAT_EQ(updateTime, c.deltaTime) << "time includes this frame's delta";
  // Checks the steps that ran and accepts none at all, as a paused clock adds no time for one.
  for (float d : fixedDeltas)
    EXPECT_FLOAT_EQ(d, Time::fixedDeltaTime()) << "inside a step deltaTime is the step length";
  EXPECT_FLOAT_EQ(Time::deltaTime(), c.deltaTime) << "restored after the steps";

  // A second, equal frame shows that time adds up: 0.05 becomes 0.1 in the plain case and stays 0
  // when paused.
  scene.Step();
  EXPECT_FLOAT_EQ(updateTime, 2 * c.deltaTime);
}

INSTANTIATE_TEST_SUITE_P(
    FrameOrder, FrameClock,
    ::testing::Values(ClockCase{"plain", 0.05, 1, 0.05f},
                      ClockCase{"halfSpeed", 0.05, 0.5f, 0.025f},
                      ClockCase{"doubleSpeed", 0.05, 2, 0.1f}, ClockCase{"paused", 0.05, 0, 0.0f},
                      ClockCase{"longFrameCapped", 2.0, 1, 1.0f / 3.0f},
                      ClockCase{"longFrameCappedThenScaled", 2.0, 0.5f, 1.0f / 6.0f}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace paw
