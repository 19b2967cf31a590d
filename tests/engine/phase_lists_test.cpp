// The phases walk only the components whose class has the phase's moment, and in the same
// order as if they walked every component: creation order, whatever else lies between, for
// components that wake late, are switched off and on again, come during Start, or belong to
// a class derived from another component's class without a Behaviour of its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.h"
#include "tests/support/recording_component.h"
#include "tests/support/scene_fixture.h"

namespace paw {
namespace {

// Only an Update of its own.
class Updater : public Behaviour<Updater> {
 public:
  explicit Updater(MomentLog& log) : log_(&log) {}
  void Update() override { log_->push_back(gameObject().name + ".Update"); }

 private:
  MomentLog* log_;
};

// Only a FixedUpdate of its own.
class Stepper : public Behaviour<Stepper> {
 public:
  explicit Stepper(MomentLog& log) : log_(&log) {}
  void FixedUpdate() override { log_->push_back(gameObject().name + ".FixedUpdate"); }

 private:
  MomentLog* log_;
};

// Neither: a Start, which every component gets.
class Starter : public Behaviour<Starter> {
 public:
  explicit Starter(MomentLog& log) : log_(&log) {}
  void Start() override { log_->push_back(gameObject().name + ".Start"); }

 private:
  MomentLog* log_;
};

// Only a contact moment of its own, the first or the lasting one.
class Toucher : public Behaviour<Toucher> {
 public:
  void OnCollisionEnter(const Collision&) override {}
};
class Leaner : public Behaviour<Leaner> {
 public:
  void OnCollisionStay(const Collision&) override {}
};

// Derived from Starter with no Behaviour of its own: its Update still runs.
class UpdatingStarter : public Starter {
 public:
  explicit UpdatingStarter(MomentLog& log) : Starter(log), log_(&log) {}
  void Update() override { log_->push_back(gameObject().name + ".Update"); }

 private:
  MomentLog* log_;
};

using Lines = std::vector<std::string>;

class PhaseListsTest : public ::testing::Test {
 protected:
  /// What one more frame logs.
  Lines Frame() {
    log.clear();
    scene.Step();
    return log;
  }

  SceneFixture scene;
  MomentLog log;
};

TEST(PhaseCallbacksTest, AClassTakesPartInThePhasesItHasCodeFor) {
  MomentLog log;
  EXPECT_EQ(Updater(log).PhaseCallbacks(), Component::kUpdate);
  EXPECT_EQ(Stepper(log).PhaseCallbacks(), Component::kFixedUpdate);
  EXPECT_EQ(Starter(log).PhaseCallbacks(), 0u);
  EXPECT_EQ(Toucher().PhaseCallbacks(), Component::kContacts);
  EXPECT_EQ(Leaner().PhaseCallbacks(), Component::kContacts);
  EXPECT_EQ(RecordingComponent(log).PhaseCallbacks(), Component::kEveryPhase);
  EXPECT_EQ(UpdatingStarter(log).PhaseCallbacks(), Component::kEveryPhase) << "unknown: all";
}

TEST_F(PhaseListsTest, UpdatesAndStepsRunInCreationOrderWhateverLiesBetween) {
  scene.SetFrameDelta(0.02);  // one physics step a frame
  GameObject& late = GameObject::Create("Late");
  late.SetActive(false);
  late.AddComponent<Updater>(log);  // created first, woken last
  scene.Spawn<Starter>("S1", log);
  scene.Spawn<Updater>("U1", log);
  scene.Spawn<Stepper>("F1", log);
  auto& off = scene.Spawn<Updater>("Off", log);
  scene.Spawn<UpdatingStarter>("D1", log);
  auto& spawner = scene.Spawn<RecordingComponent>("R1", log);
  // A Start that attaches a component: it starts in the same pass and updates in this frame.
  spawner.On(RecordingComponent::Moment::Start,
             [&] { GameObject::Create("Made").AddComponent<Updater>(log); });
  scene.Spawn<Updater>("U2", log);

  EXPECT_EQ(Frame(), (Lines{"S1.Start", "D1.Start", "R1.Start", "F1.FixedUpdate", "R1.FixedUpdate",
                            "U1.Update", "Off.Update", "D1.Update", "R1.Update", "U2.Update",
                            "Made.Update"}));

  off.enabled = false;
  late.SetActive(true);
  EXPECT_EQ(Frame(), (Lines{"F1.FixedUpdate", "R1.FixedUpdate", "Late.Update", "U1.Update",
                            "D1.Update", "R1.Update", "U2.Update", "Made.Update"}));

  off.enabled = true;
  Destroy(spawner.gameObject());
  Frame();  // the destroy happens at the end of this frame
  EXPECT_EQ(Frame(), (Lines{"F1.FixedUpdate", "Late.Update", "U1.Update", "Off.Update", "D1.Update",
                            "U2.Update", "Made.Update"}));
}

// A component whose object is switched off before it starts is set aside, and starts when the
// object is switched on again (directly or with a parent), in creation order.
TEST_F(PhaseListsTest, ComponentsSwitchedOffBeforeTheyStartStartWhenSwitchedOn) {
  GameObject& parent = GameObject::Create("Parent");
  auto& sleeper = scene.Spawn<Starter>("Sleeper", log);
  sleeper.transform().SetParent(&parent.transform(), false);
  auto& napper = scene.Spawn<Starter>("Napper", log);
  scene.Spawn<Starter>("Awake", log);
  parent.SetActive(false);
  napper.gameObject().SetActive(false);
  EXPECT_EQ(Frame(), (Lines{"Awake.Start"}));
  EXPECT_EQ(Frame(), Lines{});

  scene.Spawn<Starter>("Later", log);
  napper.gameObject().SetActive(true);
  parent.SetActive(true);
  EXPECT_EQ(Frame(), (Lines{"Sleeper.Start", "Napper.Start", "Later.Start"}));
}

}  // namespace
}  // namespace paw
