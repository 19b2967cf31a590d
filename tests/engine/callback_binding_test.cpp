// Callbacks bound to a component: they call it with their arguments while it lives, touch
// nothing once it is gone, reach it only on the main thread, and follow it into a clone.
#include "platform/engine/callback_binding.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine.h"
#include "tests/support/scene_fixture.h"

namespace paw {
namespace {

using Calls = std::vector<std::string>;

// Writes "<object> <what>" for every call it receives into a log the test owns, so a call
// that reached a destroyed receiver would read freed memory (and ASan would say so).
class Receiver : public Behaviour<Receiver> {
 public:
  // The log must outlive the receiver, which keeps a bare pointer to it. A copied receiver copies
  // that pointer too, so a clone writes into the same log as its original.
  explicit Receiver(Calls& calls) : calls_(&calls) {}

  void OnScore(int score, const std::string& board) {
    Note("score " + std::to_string(score) + " " + board);
  }
  void OnReady() const { Note("ready"); }
  bool OnFlag(bool flag) {
    Note(flag ? "flag on" : "flag off");
    return flag;
  }
  void OnText(std::string text) { Note("text " + text); }
  // A default-constructed id names no thread, so comparing calledOn with the main thread's id also
  // fails when the call never came.
  void OnThread() {
    Note("called");
    calledOn = std::this_thread::get_id();
  }
  // Calling an empty std::function throws, hence the check for receivers that set no action.
  void OnDestroy() override {
    if (onDestroy) onDestroy();
  }
  // The name is read at the moment of the call, not when the callback is bound, so renaming an
  // object changes what its later lines start with.
  void Note(const std::string& what) const { calls_->push_back(gameObject().name + " " + what); }

  std::function<void()> onDestroy;
  /// Bound to this receiver; a clone's must reach the clone.
  std::function<void()> selfCallback;
  std::thread::id calledOn;

 private:
  Calls* calls_;
};

class CallbackBinding : public ::testing::Test {
 protected:
  Receiver& SpawnReceiver(std::string name = "Receiver") {
    return scene.Spawn<Receiver>(std::move(name), calls);
  }
  SceneFixture scene;
  Calls calls;
};

struct CallCase {
  // Serves both as the failure message and, with spaces turned into underscores, as the test's
  // name, so it must be unique in the table and otherwise hold letters and digits.
  const char* what;
  /// Binds a callback to the receiver and calls it as a service would.
  std::function<void(Receiver&)> bindAndCall;
  const char* expected;
};

void PrintTo(const CallCase& c, std::ostream* os) {
  *os << c.what;
}

class CallbackBindingCalls : public CallbackBinding,
                             public ::testing::WithParamInterface<CallCase> {};

TEST_P(CallbackBindingCalls, ABoundCallRunsWithItsArguments) {
  const CallCase& c = GetParam();
  c.bindAndCall(SpawnReceiver());
  // Comparing the whole log also catches a call delivered twice. No frame is run first, so a call
  // made on the main thread has to arrive at once.
  EXPECT_EQ(calls, (Calls{c.expected})) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, CallbackBindingCalls,
    ::testing::Values(CallCase{"method with two arguments",
                               [](Receiver& r) {
                                 // The declared std::function has the signature a service would
                                 // ask for, so the case also checks that the binding converts to
                                 // it.
                                 std::function<void(int, const std::string&)> done =
                                     BindTo(r, &Receiver::OnScore);
                                 done(1200, "best");
                               },
                               "Receiver score 1200 best"},
                      CallCase{"const method",
                               [](Receiver& r) {
                                 std::function<void()> done = BindTo(r, &Receiver::OnReady);
                                 done();
                               },
                               "Receiver ready"},
                      CallCase{"method whose result the callback drops",
                               [](Receiver& r) {
                                 // OnFlag returns bool while the signature returns void: the
                                 // conversion must compile and discard the result.
                                 std::function<void(bool)> done = BindTo(r, &Receiver::OnFlag);
                                 done(false);
                               },
                               "Receiver flag off"},
                      CallCase{"argument moved in",
                               [](Receiver& r) {
                                 std::function<void(std::string)> done =
                                     BindTo(r, &Receiver::OnText);
                                 done(std::string("moved"));
                               },
                               "Receiver text moved"},
                      CallCase{"call taking the component first",
                               [](Receiver& r) {
                                 // The caller passes just the int; the binding supplies the
                                 // Receiver& in front of it, so done(3) logs "lambda 3".
                                 std::function<void(int)> done =
                                     BindTo(r, [](Receiver& self, int n) {
                                       self.Note("lambda " + std::to_string(n));
                                     });
                                 done(3);
                               },
                               "Receiver lambda 3"}),
    [](const ::testing::TestParamInfo<CallCase>& info) {
      // GoogleTest accepts letters, digits and underscores in a parameter name, so "const method"
      // becomes "const_method".
      std::string name = info.param.what;
      for (char& ch : name)
        if (ch == ' ') ch = '_';
      return name;
    });

enum class Gone { ComponentDestroyed, ObjectDestroyed, SceneReloaded };

class CallbackBindingGone : public CallbackBinding, public ::testing::WithParamInterface<Gone> {};

TEST_P(CallbackBindingGone, ACallAfterTheComponentIsGoneTouchesNothing) {
  Receiver& receiver = SpawnReceiver();
  // Kept as the binding's own type, since target() is asked of it below; the lambda's binding goes
  // through std::function, so the late calls cover both forms.
  auto method = BindTo(receiver, &Receiver::OnScore);
  std::function<void(int, const std::string&)> call = BindTo(
      receiver,
      [](Receiver& self, int n, const std::string&) { self.Note("lambda " + std::to_string(n)); });
  // Shows that the binding works while the receiver lives; otherwise the silence checked at the
  // end would prove nothing.
  method(1, "alive");
  ASSERT_EQ(calls, (Calls{"Receiver score 1 alive"}));

  switch (GetParam()) {
    case Gone::ComponentDestroyed:
      // Here the game object outlives its component, so the binding has to follow the component
      // and not the object that held it.
      Destroy(receiver);
      scene.Step();
      break;
    case Gone::ObjectDestroyed:
      Destroy(receiver.gameObject());
      scene.Step();
      break;
    case Gone::SceneReloaded:
      scene.LoadScene("CallbackBinding.Empty", [] {});
      break;
  }
  EXPECT_EQ(method.target(), nullptr);
  method(2, "late");
  call(3, "late");
  // Runs a frame after the late calls, so that one which was queued instead of dropped would show
  // up in the log.
  scene.Step();
  EXPECT_EQ(calls, (Calls{"Receiver score 1 alive"}));
}

INSTANTIATE_TEST_SUITE_P(Ways, CallbackBindingGone,
                         ::testing::Values(Gone::ComponentDestroyed, Gone::ObjectDestroyed,
                                           Gone::SceneReloaded),
                         [](const ::testing::TestParamInfo<Gone>& info) {
                           switch (info.param) {
                             case Gone::ComponentDestroyed:
                               return std::string("componentDestroyed");
                             case Gone::ObjectDestroyed:
                               return std::string("objectDestroyed");
                             case Gone::SceneReloaded:
                               return std::string("sceneReloaded");
                           }
                           return std::string();
                         });

TEST_F(CallbackBinding, AComponentBeingDestroyedGetsNoCallbacks) {
  Receiver& receiver = SpawnReceiver();
  auto ready = BindTo(receiver, &Receiver::OnReady);
  // The callback runs from inside OnDestroy, while the receiver's memory is still valid, so being
  // destroyed must already be enough to drop the call.
  receiver.onDestroy = [ready] { ready(); };
  Destroy(receiver.gameObject());
  scene.Step();
  EXPECT_EQ(calls, Calls{});
}

TEST_F(CallbackBinding, ACallFromAnotherThreadReachesTheComponentOnTheMainThreadNextFrame) {
  Receiver& receiver = SpawnReceiver();
  Receiver& doomed = SpawnReceiver("Doomed");
  const std::thread::id mainThread = std::this_thread::get_id();
  std::function<void(int, const std::string&)> score = BindTo(receiver, &Receiver::OnScore);
  std::function<void()> ping = BindTo(receiver, &Receiver::OnThread);
  std::function<void()> late = BindTo(doomed, &Receiver::OnThread);
  // Gone before the thread starts, so late() is a call from another thread to a receiver that no
  // longer exists, and must leave no line.
  Destroy(doomed);
  scene.Step();
  std::thread sdk([&] {
    // This string is changed after the call and destroyed when the thread ends, both before the
    // frame that delivers it. Reading "weekly" later therefore requires a copy taken during the
    // call.
    std::string board = "weekly";
    score(5, board);
    board = "changed after the call";  // the callback keeps its own copy
    ping();
    late();
  });
  // Joining first means the calls have been made and the main thread can read the log without a
  // data race.
  sdk.join();
  EXPECT_EQ(calls, Calls{}) << "nothing is delivered on the calling thread";
  scene.Step();
  // The order matters as well: score was called before ping, so its line comes first.
  EXPECT_EQ(calls, (Calls{"Receiver score 5 weekly", "Receiver called"}));
  EXPECT_EQ(receiver.calledOn, mainThread);
}

TEST_F(CallbackBinding, ACallbackBoundInsideACloneReachesTheClone) {
  Receiver& original = SpawnReceiver("Original");
  // The callback is stored in a field of the component it is bound to, so Instantiate copies it
  // along with the rest of the receiver.
  original.selfCallback = BindTo(original, &Receiver::OnReady);
  Receiver& clone = Instantiate(original);
  // Both receivers share one log, so the new name is what tells the clone's line from the
  // original's.
  clone.gameObject().name = "Clone";
  clone.selfCallback();
  original.selfCallback();
  EXPECT_EQ(calls, (Calls{"Clone ready", "Original ready"}));
}

}  // namespace
}  // namespace paw

namespace paw {
namespace {

// The browser has one thread: an outside service's callback made there away from home takes
// the road an SDK thread's takes, through the main-thread queue into the next frame.
TEST_F(CallbackBinding, ACallMadeAwayFromHomeWaitsForTheNextFrame) {
  Receiver& receiver = SpawnReceiver();
  std::function<void()> ready = BindTo(receiver, &Receiver::OnReady);
  {
    // Lasts until the closing brace, so the frame below and the second call run at home again.
    const detail::HomeThread::Away away;
    ready();
    EXPECT_TRUE(calls.empty());
  }
  scene.Step();
  EXPECT_EQ(calls, (Calls{"Receiver ready"}));
  ready();  // at home again: at once
  EXPECT_EQ(calls, (Calls{"Receiver ready", "Receiver ready"}));
}

}  // namespace
}  // namespace paw
