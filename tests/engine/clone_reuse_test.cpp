// Clones kept for reuse: a destroyed clone of an original that keeps its clones comes back,
// at the original's next Instantiate, as the very objects it was, yet as a fresh copy: the
// original's fields, Refs into the tree at the new clone, new ids, Awake and Start again, last
// in creation order; and Refs to its former life read null. A tree that no longer matches its
// original, or whose original is gone, is not reused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime.h"
#include "platform/engine.h"
#include "tests/support/scene_fixture.h"

namespace paw {
namespace {

using Log = std::vector<std::string>;

class Thrown : public Behaviour<Thrown> {
 public:
  int hits = 0;
  std::string note = "fresh";
  std::vector<int> marks{1, 2, 3};
  Ref<GameObject> look;     // inside the tree
  Ref<GameObject> outside;  // outside it
  Log* log = nullptr;

  void Awake() override { Write("Awake"); }
  void Start() override { Write("Start"); }
  void OnDestroy() override { Write("OnDestroy"); }

 private:
  void Write(const char* moment) {
    if (log) log->push_back(gameObject().name + "." + moment);
  }
};

// A class whose copy is written by hand cannot be reset by assignment.
class HandCopiedPart : public Behaviour<HandCopiedPart> {
 public:
  static constexpr bool kReassignable = false;
  static inline int copies = 0;
  HandCopiedPart() = default;
  HandCopiedPart(const HandCopiedPart& other) : Behaviour(other) { ++copies; }
};

class KeptClones : public ::testing::Test {
 protected:
  // The original: inactive (as a thrower keeps its templates), with a child "Look".
  GameObject& MakeOriginal(bool keep = true) {
    GameObject& original = GameObject::Create("Ball");
    GameObject& child = GameObject::Create("Look", &original.transform());
    child.transform().localPosition = {0, 1, 0};
    auto& thrown = original.AddComponent<Thrown>();
    thrown.look = child;
    thrown.outside = GameObject::Create("Thrower");
    thrown.log = &log;
    original.SetActive(false);
    if (keep) KeepClonesForReuse(original);
    return original;
  }
  // A clone switched on, started, then changed everywhere a fight changes a ball.
  GameObject& ThrowAndWear(GameObject& original) {
    GameObject& clone = Instantiate(original);
    clone.SetActive(true);
    scene.Step();
    auto& thrown = *clone.GetComponent<Thrown>();
    thrown.hits = 7;
    thrown.note = "settled after a long flight";
    thrown.marks.assign(40, 9);
    thrown.look = nullptr;
    thrown.enabled = false;
    clone.layer = 5;
    clone.transform().localPosition = {3, 4, 5};
    clone.transform().GetChild(0)->localScale = {2, 2, 2};
    return clone;
  }
  Runtime& runtime() { return Runtime::Current(); }

  SceneFixture scene;
  Log log;
};

TEST_F(KeptClones, AReusedCloneIsAFreshCopyOfItsOriginal) {
  GameObject& original = MakeOriginal();
  GameObject& first = ThrowAndWear(original);
  const GameObject* firstAddress = &first;
  const std::uint64_t firstId = first.instanceId();
  const Ref<GameObject> formerObject(first);
  const Ref<Thrown> formerPart(*first.GetComponent<Thrown>());
  const Ref<Transform> formerLook(*first.transform().GetChild(0));
  Destroy(first);
  scene.Step();
  EXPECT_FALSE(formerObject) << "a Ref to a destroyed clone reads null, kept or not";
  EXPECT_FALSE(formerPart);
  EXPECT_FALSE(formerLook);
  EXPECT_EQ(runtime().keptCloneCount(), 1u);

  // Made meanwhile: a fresh clone would come after it in creation order.
  GameObject& meanwhile = GameObject::Create("Meanwhile");
  meanwhile.AddComponent<Thrown>();
  log.clear();
  GameObject& again = Instantiate(original);
  EXPECT_EQ(&again, firstAddress) << "the kept objects are reused";
  EXPECT_EQ(runtime().keptCloneCount(), 0u);
  EXPECT_NE(again.instanceId(), firstId);
  EXPECT_FALSE(formerObject) << "a Ref to the former life stays null";
  EXPECT_FALSE(formerPart);

  const auto& fresh = *again.GetComponent<Thrown>();
  EXPECT_EQ(fresh.hits, 0);
  EXPECT_EQ(fresh.note, "fresh");
  EXPECT_EQ(fresh.marks, (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(fresh.enabled);
  ASSERT_EQ(again.transform().childCount(), 1);
  GameObject& look = again.transform().GetChild(0)->gameObject();
  EXPECT_EQ(fresh.look.get(), &look) << "a Ref into the tree points at the new clone";
  EXPECT_EQ(fresh.outside.get(), original.GetComponent<Thrown>()->outside.get());
  EXPECT_EQ(look.transform().parent(), &again.transform());
  EXPECT_EQ(look.transform().localPosition, (Vec3{0, 1, 0}));
  EXPECT_EQ(look.transform().localScale, Vec3::one());
  EXPECT_EQ(again.transform().localPosition, Vec3{});
  EXPECT_EQ(again.layer, original.layer);
  EXPECT_FALSE(again.activeSelf()) << "inactive, as the original is";

  EXPECT_TRUE(log.empty()) << "nothing wakes before it is switched on";
  again.SetActive(true);
  scene.Step();
  EXPECT_EQ(log, (Log{"Ball.Awake", "Ball.Start"}));
  const std::vector<Thrown*> inOrder = FindObjectsOfType<Thrown>();
  ASSERT_EQ(inOrder.size(), 2u);
  EXPECT_EQ(inOrder[0], meanwhile.GetComponent<Thrown>());
  EXPECT_EQ(inOrder[1], &fresh) << "last in creation order, as a new clone";
}

TEST_F(KeptClones, OnlyTheClonesOfAnOriginalThatKeepsThemAreKept) {
  GameObject& original = MakeOriginal(/*keep=*/false);
  Destroy(ThrowAndWear(original));
  scene.Step();
  EXPECT_EQ(runtime().keptCloneCount(), 0u);
  EXPECT_EQ(Instantiate(original).GetComponent<Thrown>()->note, "fresh");
}

TEST_F(KeptClones, ATreeThatNoLongerMatchesItsOriginalIsNotReused) {
  struct Change {
    const char* what;
    void (*apply)(GameObject& original);
  };
  const Change changes[] = {
      {"a component added", [](GameObject& o) { o.AddComponent<Thrown>(); }},
      {"a child added", [](GameObject& o) { GameObject::Create("Trim", &o.transform()); }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    GameObject& original = MakeOriginal();
    Destroy(ThrowAndWear(original));
    scene.Step();
    ASSERT_EQ(runtime().keptCloneCount(), 1u);
    change.apply(original);
    GameObject& again = Instantiate(original);
    EXPECT_EQ(runtime().keptCloneCount(), 0u) << "the unfit tree is let go";
    EXPECT_EQ(again.components().size(), original.components().size());
    EXPECT_EQ(again.transform().childCount(), original.transform().childCount());
    EXPECT_EQ(again.GetComponent<Thrown>()->note, "fresh");
    Destroy(again);
    Destroy(original);
    scene.Step();
  }
}

TEST_F(KeptClones, AClassCopiedByHandIsCopiedAfresh) {
  GameObject& original = MakeOriginal();
  original.AddComponent<HandCopiedPart>();
  Destroy(ThrowAndWear(original));
  scene.Step();
  const int copies = HandCopiedPart::copies;
  GameObject& again = Instantiate(original);
  EXPECT_EQ(HandCopiedPart::copies, copies + 1) << "its own copy, not an assignment";
  EXPECT_EQ(runtime().keptCloneCount(), 0u);
  EXPECT_EQ(again.GetComponent<Thrown>()->note, "fresh");
}

TEST_F(KeptClones, AKeptCloneInsideAnotherGoesWithIt) {
  GameObject& outer = MakeOriginal();
  GameObject& inner = MakeOriginal();
  GameObject& holder = Instantiate(outer);
  Instantiate(inner, &holder.transform());
  Destroy(holder);
  scene.Step();
  EXPECT_EQ(runtime().keptCloneCount(), 1u) << "one tree, the inner clone within it";
  GameObject& again = Instantiate(outer);
  EXPECT_EQ(runtime().keptCloneCount(), 0u) << "it has a child too many to be a copy";
  EXPECT_EQ(again.transform().childCount(), outer.transform().childCount());
}

TEST_F(KeptClones, GoWithTheirOriginal) {
  GameObject& original = MakeOriginal();
  Destroy(ThrowAndWear(original));
  scene.Step();
  ASSERT_EQ(runtime().keptCloneCount(), 1u);
  Destroy(original);
  scene.Step();
  EXPECT_EQ(runtime().keptCloneCount(), 0u);
}

}  // namespace
}  // namespace paw
