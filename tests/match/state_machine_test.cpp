// The state routines' timing contract, on a small owner that logs each routine's entry,
// body and end.
#include "match/state_machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/scene_fixture.h"

namespace paw {
namespace {

// Logs what a small state machine does and compares the log with the order the tests expect. Start
// launches the machine; after that each FixedUpdate runs the test's onStep hook and then
// UpdateFSM, while the routines, which are coroutines, resume once a frame and watch _isNewState
// to know when to end. Tests change the state from a routine's body, from the hook or from outside
// between steps, then look at the lines added since a mark. The enumerators' values index the
// names and bodies, and the routine table lists the same order, so all of them must change
// together.
enum class ProbeState { Ready, Normal, Attack, Dead, Win };

class Probe : public StateMachine<Probe, ProbeState> {
 public:
  explicit Probe(std::vector<std::string>& log) : log_(&log) {}

  /// Runs in the physics step, before the clock.
  std::function<void(Probe&)> onStep;
  /// Runs as the body of a state's routine.
  std::array<std::function<void(Probe&)>, 5> body;
  // Both flags start at the value the test rejects, so a Start that never ran cannot pass.
  bool entryRanInsideAwake = false;
  bool raisedAfterAwake = true;

  void Start() override {
    // Marks the log before the call: if the entry had not run by the time AwakeFSM returns, back()
    // would still be this line.
    log_->push_back("AwakeFSM");
    AwakeFSM();
    entryRanInsideAwake = log_->back() == "Ready.enter";
    raisedAfterAwake = _isNewState;
  }
  void FixedUpdate() override {
    if (onStep) onStep(*this);
    UpdateFSM();
  }

  static std::string_view StateName(State s) {
    static constexpr std::array<std::string_view, 5> names{"Ready", "Normal", "Attack", "Dead",
                                                           "Win"};
    return names[static_cast<size_t>(s)];
  }
  Routine OnReady() { return StateRoutine(State::Ready); }
  Routine OnNormal() { return StateRoutine(State::Normal); }
  Routine OnAttack() { return StateRoutine(State::Attack); }
  Routine OnDead() { return StateRoutine(State::Dead); }
  Routine OnWin() { return StateRoutine(State::Win); }
  static constexpr std::array<Routine (Probe::*)(), 5> kStateRoutines{
      &Probe::OnReady, &Probe::OnNormal, &Probe::OnAttack, &Probe::OnDead, &Probe::OnWin};

 private:
  Routine StateRoutine(State s) {
    const std::string name(StateName(s));
    log_->push_back(name + ".enter");
    while (true) {
      co_await NextFrame{};
      // Catches a change made while the routine was suspended and ends it before its body runs;
      // the second check, after the body, catches a change the body itself made, without waiting
      // for another frame.
      if (_isNewState) break;
      log_->push_back(name + ".body");
      if (auto& f = body[static_cast<size_t>(s)]) f(*this);
      if (_isNewState) break;
    }
    log_->push_back(name + ".end");
  }
  std::vector<std::string>* log_;
};

class StateMachineTest : public ::testing::Test {
 protected:
  StateMachineTest() { scene.SetFrameDelta(0.02); }
  Probe& Spawn() { return scene.Spawn<Probe>("Probe", log); }
  int Count(const std::string& line) const {
    return static_cast<int>(std::count(log.begin(), log.end(), line));
  }
  // What was logged since `mark`.
  std::vector<std::string> Since(size_t mark) const {
    return {log.begin() + static_cast<long>(mark), log.end()};
  }

  SceneFixture scene;
  std::vector<std::string> log;
};

TEST_F(StateMachineTest, StartsInReadyWithTheEntryRunInsideAwakeFSM) {
  Probe& p = Spawn();
  scene.Step();
  EXPECT_TRUE(p.entryRanInsideAwake);
  EXPECT_FALSE(p.raisedAfterAwake) << "the main routine lowered the flag before starting Ready";
  EXPECT_EQ(p.currentState, ProbeState::Ready);
  EXPECT_EQ(Count("Ready.enter"), 1);
}

TEST_F(StateMachineTest, TwoChangesInOneStepRunOnlyTheLast) {
  Probe& p = Spawn();
  scene.Step(3);
  p.onStep = [](Probe& self) {
    self.SetState(ProbeState::Normal);
    self.SetState(ProbeState::Dead);
    // Makes the hook fire once; otherwise every later step would restart Dead.
    self.onStep = nullptr;
  };
  const size_t mark = log.size();
  scene.Step();
  EXPECT_EQ(Since(mark), (std::vector<std::string>{"Ready.end", "Dead.enter"}));
  scene.Step(3);
  EXPECT_EQ(Count("Normal.enter"), 0);
}

TEST_F(StateMachineTest, ChangeToTheCurrentStateRestartsItsRoutine) {
  Probe& p = Spawn();
  scene.Step(5);
  // Five steps of 0.02 s make 0.1; SetState then puts the clock back to 0 at once, and the next
  // step adds a single 0.02.
  EXPECT_NEAR(p.stateTime, 0.1f, 1e-4f);
  p.SetState(ProbeState::Ready);
  EXPECT_EQ(p.stateTime, 0);
  const size_t mark = log.size();
  scene.Step();
  EXPECT_EQ(Since(mark), (std::vector<std::string>{"Ready.end", "Ready.enter"}));
  EXPECT_EQ(Count("Ready.enter"), 2);
  EXPECT_NEAR(p.stateTime, 0.02f, 1e-5f);
}

TEST_F(StateMachineTest, BodyChangeEndsAtOnceOutsideChangeAtTheNextFrame) {
  Probe& p = Spawn();
  // Slot 0 is Ready. The first step only runs the entry, so this body first runs in the second.
  p.body[0] = [](Probe& self) { self.SetState(ProbeState::Normal); };
  scene.Step();
  size_t mark = log.size();
  scene.Step();
  // The body ran, changed the state and ended in the same resumption; the next state's
  // entry follows at once.
  EXPECT_EQ(Since(mark), (std::vector<std::string>{"Ready.body", "Ready.end", "Normal.enter"}));

  p.SetState(ProbeState::Attack);  // from outside, between frames
  mark = log.size();
  scene.Step();
  EXPECT_EQ(Since(mark), (std::vector<std::string>{"Normal.end", "Attack.enter"}))
      << "no body ran after the outside change";
}

TEST_F(StateMachineTest, TimeScaleZeroFreezesStateTimeWhileRoutinesRun) {
  Probe& p = Spawn();
  scene.Step(3);
  const float frozen = p.stateTime;
  const int bodies = Count("Ready.body");
  Time::SetTimeScale(0);
  scene.Step(5);
  EXPECT_EQ(p.stateTime, frozen);
  // The routines wait for frames, not for scaled time, so five frozen frames still give five
  // bodies.
  EXPECT_EQ(Count("Ready.body"), bodies + 5);
  Time::SetTimeScale(1);
  scene.Step();
  EXPECT_GT(p.stateTime, frozen);
}

}  // namespace
}  // namespace paw
