// The phases walk only the components whose class has the phase's moment, and in the same
// order as if they walked every component: creation order, whatever else lies between, for
// components that wake late, are switched off and on again, come during Start, or belong to
// a class derived from another component's class without a Behaviour of its own.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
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

// Switches objects on and off from its own Update, as a game's screen logic does.
class Switcher : public Behaviour<Switcher> {
 public:
  explicit Switcher(MomentLog& log) : log_(&log) {}
  void Update() override {
    log_->push_back(gameObject().name + ".Update");
    for (const auto& [object, on] : switches)
      object->SetActive(on);
    switches.clear();
  }
  std::vector<std::pair<GameObject*, bool>> switches;

 private:
  MomentLog* log_;
};

// Objects switched off and on between frames and during the walk of the updates: each frame
// updates, in creation order, every object active when the walk comes to it, once. A model
// walks the same objects with the same switches.
TEST_F(PhaseListsTest, UpdatesFollowObjectsSwitchedOffAndOnWhileTheFrameWalksThem) {
  struct Switch {
    const char* object;
    bool on;
  };
  struct FrameCase {
    std::vector<Switch> before;  // between frames
    std::vector<Switch> during;  // by the switcher's Update
  };
  const std::vector<FrameCase> frames = {
      {{{"U1", false}, {"P", false}}, {}},
      {{}, {{"U1", true}, {"P", true}, {"U3", false}}},  // U1 comes back before the switcher
      {{}, {{"U0", false}, {"U3", true}}},
      {{}, {{"P", false}, {"P", true}}},  // off and on again in one walk
      {{}, {{"S", false}}},               // the switcher itself
      {{{"S", true}, {"U0", true}}, {{"C", false}}},
      {{}, {{"C", true}, {"U3", false}, {"U3", true}}},
  };
  // Creation order; C is P's child.
  const std::vector<std::string> order = {"U0", "U1", "U2", "S", "P", "C", "U3"};
  std::map<std::string, GameObject*> objects;
  Switcher* switcher = nullptr;
  for (const std::string& name : order) {
    if (name == "S") {
      switcher = &scene.Spawn<Switcher>(name, log);
      objects[name] = &switcher->gameObject();
    } else {
      objects[name] = &scene.Spawn<Updater>(name, log).gameObject();
    }
  }
  objects["C"]->transform().SetParent(&objects["P"]->transform(), false);
  Frame();  // all start

  std::map<std::string, bool> on;
  for (const std::string& name : order)
    on[name] = true;
  const auto active = [&](const std::string& name) { return on[name] && (name != "C" || on["P"]); };
  for (size_t f = 0; f < frames.size(); ++f) {
    Lines expected;
    for (const Switch& s : frames[f].before) {
      objects[s.object]->SetActive(s.on);
      on[s.object] = s.on;
    }
    for (const Switch& s : frames[f].during)
      switcher->switches.emplace_back(objects[s.object], s.on);
    for (const std::string& name : order) {
      if (!active(name)) continue;
      expected.push_back(name + ".Update");
      if (name == "S")
        for (const Switch& s : frames[f].during)
          on[s.object] = s.on;
    }
    EXPECT_EQ(Frame(), expected) << "frame " << f;
  }
}

// A kept clone made again from a tree that was switched off when it died updates once a frame
// once it is on, however often it is switched off and on after that.
TEST_F(PhaseListsTest, AClonedUpdaterMadeAgainFromAKeptTreeUpdatesOnce) {
  GameObject& original = GameObject::Create("Template");
  original.AddComponent<Updater>(log);
  original.SetActive(false);
  scene.runtime().KeepClonesForReuse(original);
  GameObject* clone = &Instantiate(original);
  Frame();  // both rest, switched off
  Destroy(*clone);
  Frame();
  ASSERT_EQ(scene.runtime().keptCloneCount(), 1u);
  clone = &Instantiate(original);
  EXPECT_EQ(scene.runtime().keptCloneCount(), 0u) << "made from the kept tree";
  clone->name = "Again";
  clone->SetActive(true);
  EXPECT_EQ(Frame(), (Lines{"Again.Update"}));
  clone->SetActive(false);
  EXPECT_EQ(Frame(), Lines{});
  clone->SetActive(true);
  EXPECT_EQ(Frame(), (Lines{"Again.Update"}));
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
