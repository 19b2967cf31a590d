// Waking and starting: Awake in creation order once an object is active in a loaded scene,
// at once when something activates it, and Start once before the first step or update.
#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "platform/engine.h"
#include "tests/support/recording_component.h"
#include "tests/support/scene_fixture.h"

namespace paw {
namespace {

using Moment = RecordingComponent::Moment;

// Fixture whose recorders write "<object>.<moment>" lines into one shared log, so a single
// comparison checks which moments ran and in what order. Tests may push markers of their own
// between those lines, as "built" below.
class AwakeStart : public ::testing::Test {
 protected:
  // The order of calls here is the creation order the tests compare against. Outside a scene
  // builder and under an active parent, the component has woken by the time this returns, so its
  // Awake line is already in the log.
  RecordingComponent& Recorder(std::string name, Transform* parent = nullptr) {
    return GameObject::Create(std::move(name), parent).AddComponent<RecordingComponent>(log);
  }
  /// The entries of `log` that belong to the object called `name`.
  MomentLog Of(const std::string& name) const {
    MomentLog out;
    // The dot is part of the prefix, so Of("A") takes "A.Start" but not "Adder.Start".
    for (const auto& line : log)
      if (line.starts_with(name + ".")) out.push_back(line);
    return out;
  }

  SceneFixture scene;
  MomentLog log;
};

TEST_F(AwakeStart, SceneWakesAfterItsBuilderInCreationOrder) {
  scene.LoadScene("AwakeStart.Order", [this] {
    auto& manager = Recorder("Manager");
    Recorder("Stage");
    Recorder("Child", &manager.transform());
    Recorder("Hidden").gameObject().SetActive(false);
    // Marks the end of the builder: Awake lines after it prove that nothing woke while the scene
    // was still being built.
    log.push_back("built");
  });
  EXPECT_EQ(log, (MomentLog{"built", "Manager.Awake", "Stage.Awake", "Child.Awake"}));

  // Hidden is inactive at this point, so the lookup has to reach inactive objects too; its result
  // is dereferenced at once.
  GameObject::Find("Hidden", true)->SetActive(true);
  EXPECT_EQ(log.back(), "Hidden.Awake") << "activation wakes at once, outside any frame";
}

TEST_F(AwakeStart, ActivationDuringAnotherAwakeWakesAtOnce) {
  scene.LoadScene("AwakeStart.Nested", [this] {
    auto& first = Recorder("First");
    Recorder("Later");
    auto& dormant = Recorder("Dormant");
    Recorder("DormantChild", &dormant.transform());
    dormant.gameObject().SetActive(false);
    // The action runs after the builder has returned, so it holds the target by value; a reference
    // to this local would dangle.
    Ref<GameObject> target = dormant.gameObject();
    first.On(Moment::Awake, [target] { target->SetActive(true); });
  });
  // Dormant and its child were created after Later but wake before it, because First's Awake
  // activates them while Later is still waiting its turn.
  EXPECT_EQ(log, (MomentLog{"First.Awake", "Dormant.Awake", "DormantChild.Awake", "Later.Awake"}));
}

TEST_F(AwakeStart, InactiveObjectsWakeOnFirstActivationOnly) {
  auto& parent = Recorder("Parent");
  log.clear();  // woke as it was added: there is no scene being built
  parent.gameObject().SetActive(false);
  Recorder("Child", &parent.transform());
  auto& off = Recorder("Off", &parent.transform());
  // Off is inactive in its own right, so activating Parent wakes Child and leaves Off asleep until
  // its own SetActive(true).
  off.gameObject().SetActive(false);
  scene.Step(2);
  EXPECT_TRUE(log.empty()) << "nothing wakes or runs under an inactive parent";

  parent.gameObject().SetActive(true);
  EXPECT_EQ(log, (MomentLog{"Child.Awake"}));
  off.gameObject().SetActive(true);
  EXPECT_EQ(log, (MomentLog{"Child.Awake", "Off.Awake"}));

  // A second round of deactivating and activating must add no further Awake line.
  parent.gameObject().SetActive(false);
  parent.gameObject().SetActive(true);
  EXPECT_EQ(Of("Child"), (MomentLog{"Child.Awake"})) << "Awake runs once";
}

TEST_F(AwakeStart, AddComponentWakesAtOnceOnlyOnAnActiveObject) {
  GameObject& on = GameObject::Create("On");
  GameObject& off = GameObject::Create("Off");
  off.SetActive(false);
  on.AddComponent<RecordingComponent>(log);
  EXPECT_EQ(log, (MomentLog{"On.Awake"}));
  // Adding to an inactive object leaves the log as it was; the Awake comes with the activation
  // below.
  off.AddComponent<RecordingComponent>(log);
  EXPECT_EQ(log, (MomentLog{"On.Awake"}));
  off.SetActive(true);
  EXPECT_EQ(log, (MomentLog{"On.Awake", "Off.Awake"}));
}

TEST_F(AwakeStart, DisabledComponentStartsWhenEnabled) {
  auto& a = Recorder("A");
  a.enabled = false;
  // One frame equals one default fixed step, so an enabled component gets one FixedUpdate a frame.
  scene.SetFrameDelta(0.02);
  scene.Step(2);
  EXPECT_EQ(Of("A"), (MomentLog{"A.Awake"}));
  a.enabled = true;
  scene.Step();
  // Awake did not wait for enabling, but Start did. The two frames spent disabled are not made up:
  // one FixedUpdate and one Update follow.
  EXPECT_EQ(Of("A"), (MomentLog{"A.Awake", "A.Start", "A.FixedUpdate", "A.Update"}));
}

struct StartCase {
  const char* name;
  double dt;  // against the default step of 0.02 s
  MomentLog expected;
};
// GoogleTest finds this overload by argument type and prints the case's name in failures instead
// of its raw bytes.
void PrintTo(const StartCase& c, std::ostream* os) {
  *os << c.name;
}

class StartOrder : public AwakeStart, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartOrder, StartRunsOnceBeforeTheFirstStepOrUpdate) {
  scene.SetFrameDelta(GetParam().dt);
  Recorder("A");
  scene.Step(3);
  EXPECT_EQ(log, GetParam().expected);
}

// At 0.01 s the first frame falls short of a 0.02 s step, the second completes one and the third
// falls short again: one FixedUpdate in three frames. At 0.04 s there are two before each Update,
// six in all.
INSTANTIATE_TEST_SUITE_P(AwakeStart, StartOrder,
                         ::testing::Values(StartCase{"noStepInFirstFrame",
                                                     0.01,
                                                     {"A.Awake", "A.Start", "A.Update",
                                                      "A.FixedUpdate", "A.Update", "A.Update"}},
                                           StartCase{"twoStepsAFrame",
                                                     0.04,
                                                     {"A.Awake", "A.Start", "A.FixedUpdate",
                                                      "A.FixedUpdate", "A.Update", "A.FixedUpdate",
                                                      "A.FixedUpdate", "A.Update", "A.FixedUpdate",
                                                      "A.FixedUpdate", "A.Update"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Adds a recorder named "Late" from inside a routine step of the frame after it is started.
Routine AddLateRecorder(MomentLog* log) {
  // Puts the creation in a later routine step; without the wait, Late would be created as soon as
  // the body first ran.
  co_await NextFrame{};
  GameObject::Create("Late").AddComponent<RecordingComponent>(*log);
}

// The parameter names the place in the frame from which the new object is added.
class AddedMidFrame : public AwakeStart, public ::testing::WithParamInterface<const char*> {};

TEST_P(AddedMidFrame, StartsInTheNextFrameBeforeItsFirstStep) {
  const std::string when = GetParam();
  scene.SetFrameDelta(0.04);  // two steps a frame, so a step follows one that adds
  auto& adder = Recorder("Adder");
  bool added = false;
  auto addOnce = [&] {
    // With two steps a frame, the FixedUpdate action runs four times over the two frames; without
    // this guard it would add four objects.
    if (added) return;
    added = true;
    GameObject::Create("Late").AddComponent<RecordingComponent>(log);
  };
  if (when == "FixedUpdate") adder.On(Moment::FixedUpdate, addOnce);
  if (when == "Update") adder.On(Moment::Update, addOnce);
  if (when == "routine") adder.StartRoutine(AddLateRecorder(&log));
  scene.Step();
  // In the FixedUpdate case a second step follows the add within this same frame, and Late must
  // not take part in it.
  EXPECT_EQ(Of("Late"), (MomentLog{"Late.Awake"})) << "woken when added, nothing more";

  log.clear();
  scene.Step();
  // Late starts ahead of the frame's first step, then follows Adder in both steps and in Update,
  // which is creation order.
  EXPECT_EQ(log,
            (MomentLog{"Late.Start", "Adder.FixedUpdate", "Late.FixedUpdate", "Adder.FixedUpdate",
                       "Late.FixedUpdate", "Adder.Update", "Late.Update"}));
}

INSTANTIATE_TEST_SUITE_P(AwakeStart, AddedMidFrame,
                         ::testing::Values("FixedUpdate", "Update", "routine"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace paw
