// Object lifetime: Refs that read null after destruction, Instantiate with its Ref
// remapping, timed destroys in scaled time, scene loads that keep only the kept objects, and
// the end of a run, which destroys everything as an unload does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.h"
#include "tests/support/recording_component.h"
#include "tests/support/scene_fixture.h"

namespace paw {
namespace {

using Moment = RecordingComponent::Moment;

// Steps a scene frame by frame and judges what died, was copied or survived from two kinds of
// evidence: Refs, which turn null once their object is gone, and a shared log where recording
// components write entries such as "Root.OnDestroy" in call order. Destroy and LoadScene only put
// in a request that takes effect at the end of a frame, so the tests look both before and after a
// Step. Tests that compare the whole log clear it first where earlier wakes would get in, so
// clear, request and step must keep their order.
class ObjectLifetime : public ::testing::Test {
 protected:
  // On an active object the component wakes inside AddComponent, so the log already holds its
  // Awake entry when this returns. The returned reference dangles once the object is destroyed;
  // take a Ref from it before stepping past a destroy.
  RecordingComponent& Recorder(std::string name, Transform* parent = nullptr) {
    return GameObject::Create(std::move(name), parent).AddComponent<RecordingComponent>(log);
  }
  // The log outlives the scene: components still write to it while the scene goes.
  MomentLog log;
  // Must stay declared after log: members are destroyed in reverse order, so the scene goes first.
  SceneFixture scene;
};

TEST_F(ObjectLifetime, RefsReadNullAfterTheEndOfTheDestroyingFrame) {
  auto& watcher = Recorder("Watcher");
  auto& target = Recorder("Target");
  auto& child = Recorder("Child", &target.transform());
  // These are taken while the objects live. After the step the plain references above point at
  // destroyed objects and only the Refs may be read.
  Ref<GameObject> object = target.gameObject();
  Ref<RecordingComponent> component = target;
  Ref<Transform> transform = target.transform();
  Ref<RecordingComponent> childComponent = child;

  bool aliveLaterInFrame = false;
  // Asked for in the middle of the frame, so a later Update in the same frame can still look at
  // the Ref. Only one Step may follow: in a second frame this would dereference a null Ref.
  watcher.On(Moment::Update, [&] { Destroy(*object); });
  // Target updates after Watcher: the frame in which it was destroyed still sees it.
  target.On(Moment::Update, [&] { aliveLaterInFrame = static_cast<bool>(object); });
  scene.Step();

  EXPECT_TRUE(aliveLaterInFrame);
  EXPECT_FALSE(object);
  EXPECT_FALSE(component);
  EXPECT_FALSE(transform);
  EXPECT_FALSE(childComponent) << "children go with their parent";
  EXPECT_EQ(GameObject::Find("Child", true), nullptr);
  // The child's entry comes last because a parent's OnDestroy runs before those of its subtree.
  EXPECT_EQ(log.back(), "Child.OnDestroy");
}

TEST_F(ObjectLifetime, DestroyCallsOnDestroyOfWokenComponentsOnly) {
  auto& root = Recorder("Root");
  GameObject& asleep = GameObject::Create("Asleep", &root.transform());
  // Made inactive before the component is added, so that component never wakes and owes no
  // OnDestroy.
  asleep.SetActive(false);
  asleep.AddComponent<RecordingComponent>(log);
  log.clear();
  Destroy(root.gameObject());
  EXPECT_TRUE(log.empty()) << "nothing happens before the end of the frame";
  scene.Step();
  // Start and Update still appear because the doomed object lives through the whole frame.
  EXPECT_EQ(log, (MomentLog{"Root.Start", "Root.Update", "Root.OnDestroy"}));
}

TEST_F(ObjectLifetime, DestroyingAComponentLeavesItsObject) {
  auto& recorder = Recorder("Holder");
  Ref<GameObject> holder = recorder.gameObject();
  Ref<RecordingComponent> component = recorder;
  Destroy(recorder);
  scene.Step();
  EXPECT_TRUE(holder);
  EXPECT_FALSE(component);
  EXPECT_EQ(holder->GetComponent<RecordingComponent>(), nullptr);
  // This entry is the component's own OnDestroy, logged under the name of an object that is still
  // alive.
  EXPECT_EQ(log.back(), "Holder.OnDestroy");
}

// A component with references into and out of its tree, for Instantiate.
class Linked : public Behaviour<Linked> {
 public:
  Ref<GameObject> child;
  Ref<Linked> self;
  Ref<Transform> childTransform;
  // On the root this points out of the tree and must be copied as it is; on the child the test
  // sets it to the root, which is inside the tree and must be remapped.
  Ref<GameObject> outside;
  int power = 0;
  std::vector<int> combo;
};

TEST_F(ObjectLifetime, InstantiateCopiesFieldsAndRemapsRefsInsideTheTree) {
  GameObject& outside = GameObject::Create("Outside");
  GameObject& root = GameObject::Create("Root");
  GameObject& child = GameObject::Create("Child", &root.transform());
  root.transform().localPosition = {1, 2, 3};
  child.transform().localPosition = {0, 1, 0};
  child.tag = "Limb";
  child.layer = 8;
  root.AddComponent<RecordingComponent>(log);
  auto& linked = root.AddComponent<Linked>();
  linked.child = child;
  linked.self = linked;
  linked.childTransform = child.transform();
  linked.outside = outside;
  linked.power = 7;
  linked.combo = {1, 2, 3};
  auto& childLinked = child.AddComponent<Linked>();
  childLinked.outside = root;  // the parent is inside the copied tree

  // Given a component, Instantiate copies the whole object holding it, children included, and
  // returns the matching component of the copy.
  Linked& copy = Instantiate(linked);
  GameObject& copyRoot = copy.gameObject();
  ASSERT_NE(&copyRoot, &root);
  ASSERT_EQ(copyRoot.transform().childCount(), 1);
  GameObject& copyChild = copyRoot.transform().GetChild(0)->gameObject();

  EXPECT_EQ(copy.child.get(), &copyChild);
  EXPECT_EQ(copy.self.get(), &copy);
  EXPECT_EQ(copy.childTransform.get(), &copyChild.transform());
  EXPECT_EQ(copy.outside.get(), &outside) << "a reference out of the tree stays";
  EXPECT_EQ(copyChild.GetComponent<Linked>()->outside.get(), &copyRoot);
  EXPECT_EQ(copy.power, 7);
  EXPECT_EQ(copy.combo, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(copyChild.tag, "Limb");
  EXPECT_EQ(copyChild.layer, 8);
  // Parent and child local positions add up: (1,2,3) + (0,1,0) = (1,3,3).
  EXPECT_EQ(copyChild.transform().position(), (Vec3{1, 3, 3}));
  EXPECT_NE(copy.instanceId(), linked.instanceId());

  EXPECT_EQ(copyRoot.GetComponent<RecordingComponent>()->Count(Moment::Awake), 1)
      << "an active clone wakes at once";
  // The first entry is the original's, from AddComponent, and the second the clone's; they look
  // alike because the clone keeps the name unchanged.
  EXPECT_EQ(log, (MomentLog{"Root.Awake", "Root.Awake"}));
  EXPECT_EQ(linked.child.get(), &child) << "the original is untouched";
}

TEST_F(ObjectLifetime, InactiveOriginalGivesASleepingClone) {
  GameObject& prefab = GameObject::Create("Prefab");
  prefab.SetActive(false);
  prefab.AddComponent<RecordingComponent>(log);
  GameObject& copy = Instantiate(prefab);
  EXPECT_FALSE(copy.activeSelf());
  EXPECT_TRUE(log.empty());
  copy.SetActive(true);
  EXPECT_EQ(log, (MomentLog{"Prefab.Awake"}));
  // The log cannot tell clone from original, as both are called Prefab, so the count on the
  // original shows that it was the clone that woke.
  EXPECT_EQ(prefab.GetComponent<RecordingComponent>()->Count(Moment::Awake), 0);
}

TEST_F(ObjectLifetime, TimedDestroyCountsScaledTime) {
  // 0.125 is exact in binary, so four frames add up to exactly 0.5 with no rounding to blur the
  // last step.
  scene.SetFrameDelta(0.125);
  auto& doomed = Recorder("Doomed");
  Ref<GameObject> ref = doomed.gameObject();
  Destroy(doomed.gameObject(), 0.5f);
  scene.Step(2);  // 0.25 s of game time
  ASSERT_TRUE(ref);
  Time::SetTimeScale(0);
  // At normal speed 50 frames would be 6.25 s, far past the 0.5 s delay.
  scene.Step(50);
  EXPECT_TRUE(ref) << "paused time holds a timed destroy";
  Time::SetTimeScale(1);
  scene.Step();  // 0.375 s
  EXPECT_TRUE(ref);
  scene.Step();  // 0.5 s
  EXPECT_FALSE(ref);
}

TEST_F(ObjectLifetime, TimedDestroyAtDoubleSpeedComesSooner) {
  scene.SetFrameDelta(0.125);
  Time::SetTimeScale(2);
  auto& doomed = Recorder("Doomed");
  Ref<GameObject> ref = doomed.gameObject();
  Destroy(doomed.gameObject(), 0.5f);
  // Each frame counts 0.125 * 2 = 0.25 s of game time, so the second step reaches 0.5 s.
  scene.Step();
  EXPECT_TRUE(ref);
  scene.Step();
  EXPECT_FALSE(ref);
}

// Counts wakes across scene loads: instance fields start afresh, statics live on.
class Tally : public Behaviour<Tally> {
 public:
  static inline int wakes = 0;
  int instanceWakes = 0;
  // Both counters rise together; after a reload wakes reads 2 while instanceWakes reads 1, which
  // shows a new instance rather than an old one woken again.
  void Awake() override {
    wakes++;
    instanceWakes++;
  }
};

TEST_F(ObjectLifetime, SceneLoadKeepsOnlyKeptObjectsAndStatics) {
  scene.SetFrameDelta(0.02);  // one step a frame
  // The static lasts as long as the process, so a repeated run would otherwise start from the old
  // count.
  Tally::wakes = 0;
  Ref<GameObject> keeper;
  scene.LoadScene("ObjectLifetime.Arena", [&] {
    GameObject::Create("Fighter").AddComponent<Tally>();
    Recorder("Background");
    auto& kept = Recorder("Keeper");
    Recorder("KeeperChild", &kept.transform());
    DontDestroyOnLoad(kept.gameObject());
    keeper = kept.gameObject();
  });
  ASSERT_EQ(Tally::wakes, 1);
  Ref<Tally> firstFighter = FindObjectOfType<Tally>();
  Ref<GameObject> firstBackground = GameObject::Find("Background");
  ASSERT_TRUE(firstFighter);
  // Registering again replaced the builder: the reload builds without a keeper.
  SceneManager::Register("ObjectLifetime.Arena", [this] {
    GameObject::Create("Fighter").AddComponent<Tally>();
    Recorder("Background");
  });
  // Gets the Start calls out of the way, so the log cleared next begins with a frame of plain
  // updates.
  scene.Step();
  log.clear();

  SceneManager::LoadScene("ObjectLifetime.Arena");
  EXPECT_TRUE(firstFighter) << "the load waits for the end of the frame";
  scene.Step();

  EXPECT_FALSE(firstFighter);
  EXPECT_FALSE(firstBackground);
  ASSERT_TRUE(keeper);
  EXPECT_EQ(keeper->transform().childCount(), 1);
  // The frame that asked for the load runs in full, then the old Background dies, and only then
  // does the new one wake. Its Start is left to a later frame.
  EXPECT_EQ(log, (MomentLog{"Background.FixedUpdate", "Keeper.FixedUpdate",
                            "KeeperChild.FixedUpdate", "Background.Update", "Keeper.Update",
                            "KeeperChild.Update", "Background.OnDestroy", "Background.Awake"}))
      << "kept objects neither die nor wake again";
  Tally* second = FindObjectOfType<Tally>();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->instanceWakes, 1);
  EXPECT_EQ(Tally::wakes, 2);
  EXPECT_EQ(FindObjectsOfType<Tally>().size(), 1u);
  // Keeper, KeeperChild and the newly built Fighter and Background.
  EXPECT_EQ(scene.runtime().objectCount(), 4u);
  EXPECT_EQ(SceneManager::activeSceneName(), "ObjectLifetime.Arena");
}

TEST_F(ObjectLifetime, ATimedDestroyOfAKeptObjectOutlivesALoad) {
  scene.SetFrameDelta(0.125);
  scene.LoadScene("ObjectLifetime.Timed", [&] { Recorder("Fighter"); });
  auto& kept = Recorder("Keeper");
  DontDestroyOnLoad(kept.gameObject());
  Ref<GameObject> keeper = kept.gameObject();
  Ref<GameObject> fighter = GameObject::Find("Fighter");
  Destroy(kept.gameObject(), 0.5f);
  // The load destroys this fighter well before 0.5 s. Its successor has the same name, so a timed
  // destroy that looked up its target by name would hit the wrong object.
  Destroy(*fighter, 0.5f);
  SceneManager::LoadScene("ObjectLifetime.Timed");
  scene.Step(3);  // the load, then 0.375 s
  ASSERT_TRUE(keeper);
  EXPECT_FALSE(fighter);
  scene.Step();  // 0.5 s
  EXPECT_FALSE(keeper) << "the load dropped the kept object's timed destroy";
  EXPECT_TRUE(GameObject::Find("Fighter")) << "the void destroy of the old fighter hit no one";
}

TEST_F(ObjectLifetime, ShutdownDestroysEveryObjectAsAnUnloadDoes) {
  auto& kept = Recorder("Kept");
  // Being kept protects against loads only; shutdown destroys this object like the others.
  DontDestroyOnLoad(kept.gameObject());
  auto& parent = Recorder("Parent");
  Recorder("Child", &parent.transform());
  GameObject& sleeper = GameObject::Create("Sleeper");
  sleeper.SetActive(false);
  sleeper.AddComponent<RecordingComponent>(log);
  Recorder("Last");
  // An OnDestroy that makes an object: it goes too, in a later pass.
  parent.On(Moment::OnDestroy, [this] { Recorder("Orphan"); });
  scene.Step();
  log.clear();

  scene.runtime().Shutdown();
  // Orphan is made inside Parent's OnDestroy, so its Awake lands before Child's OnDestroy, yet it
  // dies after Last because the pass under way does not take it in.
  EXPECT_EQ(log, (MomentLog{"Kept.OnDestroy", "Parent.OnDestroy", "Orphan.Awake", "Child.OnDestroy",
                            "Last.OnDestroy", "Orphan.OnDestroy"}))
      << "roots in creation order, each with its subtree; a sleeper never woke";
  EXPECT_EQ(scene.runtime().objectCount(), 0u);
  scene.runtime().Shutdown();
  EXPECT_EQ(log.size(), 6u) << "a second shutdown finds nothing";
}

TEST_F(ObjectLifetime, LoadingAnUnknownSceneIsAnErrorAndKeepsTheScene) {
  auto& stays = Recorder("Stays");
  Ref<GameObject> ref = stays.gameObject();
  SceneManager::LoadScene("ObjectLifetime.NoSuchScene");
  // Loads act at the end of a frame, so without this step the Ref would prove nothing.
  scene.Step();
  EXPECT_TRUE(ref);
  EXPECT_EQ(scene.errors().size(), 1u);
}

}  // namespace
}  // namespace paw
