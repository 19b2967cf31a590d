// Completions awaited by routines: the routine resumes with the answer in the first routine
// pass after the answer has arrived on the main thread and never before; the first answer
// counts; a routine whose object went away first never resumes, and its late answer is
// harmless.
#include "platform/engine/completion.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

#include "platform/engine.h"
#include "tests/support/recording_component.h"
#include "tests/support/scene_fixture.h"

namespace paw {
namespace {

// Writes "<object>.<what>@<frame>" for each step of its routines.
class Waiter : public Behaviour<Waiter> {
 public:
  explicit Waiter(MomentLog& log) : log_(&log) {}

  // The completion is taken by value, so the coroutine frame holds its own handle.
  // CompletionAfterOwner depends on this, because the caller's local there is gone before the
  // answer comes.
  Routine AwaitScore(Completion<int> answer) {
    Note("begin");
    const int score = co_await answer;
    Note("got " + std::to_string(score));
    // One more wait shows that the routine is back on the ordinary frame schedule: "after" must
    // come exactly one frame later than "got".
    co_await NextFrame{};
    Note("after");
  }
  Routine AwaitEnd(Completion<> ended) {
    Note("begin");
    co_await ended;
    Note("ended");
  }
  /// Runs AwaitScore as a child and notes when it has ended.
  Routine AwaitChild(Completion<int> answer) {
    // The child is awaited to its very end, including its own NextFrame, so the parent's note
    // falls in the frame of "after" and not in that of "got".
    co_await AwaitScore(answer);
    Note("child ended");
  }

 private:
  void Note(const std::string& what) {
    log_->push_back(gameObject().name + "." + what + "@" + std::to_string(Time::frameCount()));
  }
  MomentLog* log_;
};

class Completions : public ::testing::Test {
 protected:
  Waiter& SpawnWaiter(std::string name = "W") { return scene.Spawn<Waiter>(std::move(name), log); }
  /// Runs `action` in Update of frame `frame`.
  void InUpdateOfFrame(int frame, std::function<void()> action) {
    // The courier writes its own moments to a separate log, so the exact comparisons of `log` see
    // the waiter and the delivery alone.
    auto& courier = scene.Spawn<RecordingComponent>("Courier", courierLog);
    // The hook runs in every Update, and the frame check keeps the action from being repeated in
    // the later steps of a test.
    courier.On(RecordingComponent::Moment::Update, [frame, action = std::move(action)] {
      if (Time::frameCount() == frame) action();
    });
  }
  SceneFixture scene;
  MomentLog log;
  MomentLog courierLog;
};

using Deliver = void (*)(const CompletionCallback<int>&);

void CallHere(const CompletionCallback<int>& answer) {
  answer(7);
}
void PostToQueue(const CompletionCallback<int>& answer) {
  // The answer is copied into the posted task because the task runs later, when the main-thread
  // queue is emptied at the beginning of a frame.
  MainThread::Post([answer] { answer(7); });
}
void CallOnAnotherThread(const CompletionCallback<int>& answer) {
  std::thread sdk([answer] { answer(7); });
  // Joining here means the callback has already been called when this returns, so what is left to
  // wait for is the main-thread queue and not the thread's timing.
  sdk.join();
}

struct ArrivalCase {
  const char* what;
  Deliver deliver;
  /// Given during Update of frame 2, or between frames 2 and 3.
  bool inUpdate;
  // Frame in which "got" is expected. Routines run after Update, so a direct call in Update of
  // frame 2 gives 2, while an answer that goes through the queue is taken out at the beginning of
  // frame 3 and gives 3.
  int resumedIn;
};

void PrintTo(const ArrivalCase& c, std::ostream* os) {
  *os << c.what;
}

class CompletionArrival : public Completions, public ::testing::WithParamInterface<ArrivalCase> {};

TEST_P(CompletionArrival, TheRoutineResumesWithTheAnswerInTheFirstPassAfterItArrives) {
  const ArrivalCase& c = GetParam();
  Waiter& w = SpawnWaiter();
  Completion<int> answer;
  // Starting runs the routine up to its first wait at once, which is why "begin" carries frame 0,
  // before any step.
  w.StartRoutine(w.AwaitScore(answer));
  // The note after the call shows that the routine does not run inside the callback.
  const auto deliverAndNote = [this, &c, callback = answer.Callback()] {
    c.deliver(callback);
    log.push_back("delivered@" + std::to_string(Time::frameCount()));
  };
  if (c.inUpdate) {
    InUpdateOfFrame(2, deliverAndNote);
    scene.Step(2);
  } else {
    // Frame 2 is complete here but the frame count still reads 2, so both branches note
    // "delivered@2".
    scene.Step(2);
    deliverAndNote();
  }
  // A direct call completes the answer immediately. The other two ways are still in the queue,
  // even when given during Update of frame 2, since the queue is next emptied in frame 3.
  EXPECT_EQ(answer.done(), c.deliver == CallHere) << "arrived on the main thread, or still queued";
  // The latest case ends in frame 4. The remaining frames up to 6 would reveal a second
  // resumption.
  scene.Step(4);
  const std::string got = "W.got 7@" + std::to_string(c.resumedIn);
  const std::string after = "W.after@" + std::to_string(c.resumedIn + 1);
  EXPECT_EQ(log, (MomentLog{"W.begin@0", "delivered@2", got, after})) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Ways, CompletionArrival,
    ::testing::Values(
        ArrivalCase{"called on the main thread in Update", CallHere, true, 2},
        ArrivalCase{"posted to the main-thread queue in Update", PostToQueue, true, 3},
        ArrivalCase{"called on another thread in Update", CallOnAnotherThread, true, 3},
        ArrivalCase{"called on the main thread between frames", CallHere, false, 3},
        ArrivalCase{"called on another thread between frames", CallOnAnotherThread, false, 3}),
    [](const ::testing::TestParamInfo<ArrivalCase>& info) {
      // GoogleTest accepts only letters, digits and underscores in a case name, so the spaces and
      // the hyphen of the description are replaced.
      std::string name = info.param.what;
      for (char& ch : name)
        if (ch == ' ' || ch == '-') ch = '_';
      return name;
    });

TEST_F(Completions, TheFirstAnswerCountsAndAnAnswerThatArrivedAlreadyCostsNoFrame) {
  Completion<int> answer;
  const CompletionCallback<int> callback = answer.Callback();
  callback(7);
  // The second call must leave the stored 7 as it is.
  callback(9);
  ASSERT_TRUE(answer.done());
  EXPECT_EQ(answer.value(), 7);
  Waiter& w = SpawnWaiter();
  // No step follows: the answer is already there, so the await goes straight on inside
  // StartRoutine and "got 7" is noted in frame 0.
  w.StartRoutine(w.AwaitScore(answer));
  EXPECT_EQ(log, (MomentLog{"W.begin@0", "W.got 7@0"}));
}

TEST_F(Completions, EveryRoutineAwaitingOneAnswerResumesWithIt) {
  Waiter& first = SpawnWaiter("A");
  Waiter& second = SpawnWaiter("B");
  Completion<> ended;
  // A completion without a value gives a callback that fits a plain std::function, the form a
  // service without a result would take.
  std::function<void()> done = ended.Callback();
  first.StartRoutine(first.AwaitEnd(ended));
  second.StartRoutine(second.AwaitEnd(ended));
  scene.Step();
  // Called between frames 1 and 2, so both waiters go on in the routine pass of frame 2, in the
  // order in which they were started.
  done();
  scene.Step(2);
  EXPECT_EQ(log, (MomentLog{"A.begin@0", "B.begin@0", "A.ended@2", "B.ended@2"}));
}

TEST_F(Completions, AParentAwaitingAChildThatAwaitsAnAnswerGoesOnWhenTheChildEnds) {
  Waiter& w = SpawnWaiter();
  Completion<int> answer;
  w.StartRoutine(w.AwaitChild(answer));
  scene.Step();
  // Given after frame 1: the child gets 4 in frame 2 and ends in frame 3, and the parent goes on
  // in that same pass without losing another frame.
  answer.Callback()(4);
  scene.Step(3);
  EXPECT_EQ(log, (MomentLog{"W.begin@0", "W.got 4@2", "W.after@3", "W.child ended@3"}));
}

enum class OwnerEnd { Deactivated, Destroyed, SceneReloaded };
struct LateCase {
  OwnerEnd end;
  Deliver deliver;
  const char* name;
};

void PrintTo(const LateCase& c, std::ostream* os) {
  *os << c.name;
}

class CompletionAfterOwner : public Completions, public ::testing::WithParamInterface<LateCase> {};

TEST_P(CompletionAfterOwner, ARoutineWhoseObjectWentAwayNeverResumesAndTheLateAnswerIsHarmless) {
  const LateCase& c = GetParam();
  // Filled in the inner block and used after it, so the callback outlives the local completion.
  std::optional<CompletionCallback<int>> callback;
  GameObject* object = nullptr;
  {
    // The completion lives only in the routine's frame; the service keeps the callback.
    Waiter& w = SpawnWaiter();
    object = &w.gameObject();
    Completion<int> answer;
    callback = answer.Callback();
    w.StartRoutine(w.AwaitScore(answer));
  }
  scene.Step();
  switch (c.end) {
    case OwnerEnd::Deactivated:
      object->SetActive(false);
      break;
    case OwnerEnd::Destroyed:
      Destroy(*object);
      break;
    case OwnerEnd::SceneReloaded:
      scene.LoadScene("Completions.Empty", [] {});
      break;
  }
  // Destroys and scene loads take effect at the end of a frame, so this step completes the owner's
  // end before the answer is given.
  scene.Step();
  c.deliver(*callback);
  scene.Step(3);
  // Only a deactivated object still exists here; in the other two cases the pointer must not be
  // used.
  if (c.end == OwnerEnd::Deactivated) {
    // Switching the object on again must not revive the routine: had it merely been suspended,
    // "got 7" would appear in the next two frames.
    object->SetActive(true);
    scene.Step(2);
  }
  EXPECT_EQ(log, (MomentLog{"W.begin@0"}));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, CompletionAfterOwner,
    ::testing::Values(LateCase{OwnerEnd::Deactivated, CallHere, "deactivated_mainThread"},
                      LateCase{OwnerEnd::Deactivated, CallOnAnotherThread, "deactivated_sdkThread"},
                      LateCase{OwnerEnd::Destroyed, CallHere, "destroyed_mainThread"},
                      LateCase{OwnerEnd::Destroyed, CallOnAnotherThread, "destroyed_sdkThread"},
                      LateCase{OwnerEnd::SceneReloaded, CallHere, "sceneReloaded_mainThread"},
                      LateCase{OwnerEnd::SceneReloaded, PostToQueue, "sceneReloaded_queued"}),
    [](const ::testing::TestParamInfo<LateCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace paw
