// Instantiate's Ref remapping, wherever a cloned component keeps its Refs: whether the copy is
// the compiler's or written by hand, a Ref into the cloned tree points at the clone's object
// and a Ref out of the tree keeps its target.
#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "tests/support/scene_fixture.h"

namespace paw {
namespace {

struct Strike {
  int power = 0;
  Ref<GameObject> target;
};

// Refs in the places the compiler's own copy reaches.
class CopiedSlots : public Behaviour<CopiedSlots> {
 public:
  Ref<GameObject> plain;
  std::vector<Ref<GameObject>> list;
  std::optional<Ref<GameObject>> maybe;
  std::vector<Strike> strikes;
};

// A component whose copy is written by hand, as one that must not share some member does:
// every Ref is set in the body, after its default construction.
class HandCopied : public Behaviour<HandCopied> {
 public:
  HandCopied() = default;
  static constexpr bool kReassignable = false;  // copies are written by hand
  HandCopied(const HandCopied& other) : Behaviour(other) {
    assigned = other.assigned;
    // One at a time, so the vector reallocates and moves the Refs it already holds.
    for (const Ref<GameObject>& ref : other.grown)
      grown.push_back(ref);
    widened = other.assigned;
    // The last assignment is the one that counts.
    reassigned = other.home;
    reassigned = other.reassigned;
    Ref<GameObject> passing = other.assigned;
    viaTemporary = passing;
  }

  void Awake() override { home = gameObject(); }

  Ref<GameObject> home;
  Ref<GameObject> assigned;
  std::vector<Ref<GameObject>> grown;
  Ref<Object> widened;
  Ref<GameObject> reassigned;
  Ref<GameObject> viaTemporary;
};

struct Slot {
  const char* name;
  /// Points the slot of the component on `holder` at `target`.
  void (*plant)(GameObject& holder, GameObject& target);
  /// What the slot of the component on `holder` points at.
  const Object* (*read)(const GameObject& holder);
};

void PrintTo(const Slot& slot, std::ostream* out) {
  *out << slot.name;
}

CopiedSlots& Copied(const GameObject& go) {
  return *go.GetComponent<CopiedSlots>();
}
HandCopied& Hand(const GameObject& go) {
  return *go.GetComponent<HandCopied>();
}

const Slot kSlots[] = {
    {"plain field", [](GameObject& h, GameObject& t) { Copied(h).plain = t; },
     [](const GameObject& h) -> const Object* { return Copied(h).plain.get(); }},
    {"vector",
     [](GameObject& h, GameObject& t) {
       Copied(h).list = {Ref<GameObject>(), t};
     },
     [](const GameObject& h) -> const Object* { return Copied(h).list.at(1).get(); }},
    {"optional", [](GameObject& h, GameObject& t) { Copied(h).maybe = Ref<GameObject>(t); },
     [](const GameObject& h) -> const Object* { return Copied(h).maybe.value().get(); }},
    {"struct in a vector",
     [](GameObject& h, GameObject& t) {
       Copied(h).strikes = {{1, {}}, {2, t}};
     },
     [](const GameObject& h) -> const Object* { return Copied(h).strikes.at(1).target.get(); }},
    {"assigned in a hand-written copy", [](GameObject& h, GameObject& t) { Hand(h).assigned = t; },
     [](const GameObject& h) -> const Object* { return Hand(h).assigned.get(); }},
    {"pushed into a growing vector in a hand-written copy",
     [](GameObject& h, GameObject& t) { Hand(h).grown.assign(9, Ref<GameObject>(t)); },
     [](const GameObject& h) -> const Object* {
       const auto& grown = Hand(h).grown;
       // The first was moved by every reallocation, the last by none: both must follow.
       return grown.at(0) == grown.at(8) ? grown.at(0).get() : nullptr;
     }},
    {"widened to a base Ref in a hand-written copy",
     [](GameObject& h, GameObject& t) {
       Hand(h).assigned = t;
       Hand(h).widened = t;
     },
     [](const GameObject& h) -> const Object* { return Hand(h).widened.get(); }},
    {"assigned twice in a hand-written copy",
     [](GameObject& h, GameObject& t) { Hand(h).reassigned = t; },
     [](const GameObject& h) -> const Object* { return Hand(h).reassigned.get(); }},
    {"assigned from a temporary in a hand-written copy",
     [](GameObject& h, GameObject& t) {
       Hand(h).assigned = t;
       Hand(h).viaTemporary = t;
     },
     [](const GameObject& h) -> const Object* { return Hand(h).viaTemporary.get(); }},
};

class InstantiateRefs : public ::testing::TestWithParam<Slot> {
 protected:
  SceneFixture scene;
};

// The holder is the root of the cloned tree; its child "Target" is inside it.
TEST_P(InstantiateRefs, ARefIntoTheTreePointsAtTheClone) {
  const Slot& slot = GetParam();
  GameObject& root = GameObject::Create("Holder");
  GameObject& target = GameObject::Create("Target", &root.transform());
  root.AddComponent<CopiedSlots>();
  root.AddComponent<HandCopied>();
  slot.plant(root, target);

  GameObject& clone = Instantiate(root);
  ASSERT_EQ(clone.transform().childCount(), 1);
  const GameObject& clonedTarget = clone.transform().GetChild(0)->gameObject();

  EXPECT_EQ(slot.read(clone), &clonedTarget) << slot.name;
  EXPECT_EQ(slot.read(root), &target) << slot.name << ": the original is untouched";
}

TEST_P(InstantiateRefs, ARefOutOfTheTreeKeepsItsTarget) {
  const Slot& slot = GetParam();
  GameObject& outside = GameObject::Create("Outside");
  GameObject& root = GameObject::Create("Holder");
  GameObject::Create("Target", &root.transform());
  root.AddComponent<CopiedSlots>();
  root.AddComponent<HandCopied>();
  slot.plant(root, outside);

  GameObject& clone = Instantiate(root);

  EXPECT_EQ(slot.read(clone), &outside) << slot.name;
  EXPECT_EQ(slot.read(root), &outside) << slot.name;
}

INSTANTIATE_TEST_SUITE_P(Slots, InstantiateRefs, ::testing::ValuesIn(kSlots),
                         [](const ::testing::TestParamInfo<Slot>& info) {
                           std::string name;
                           for (const char* c = info.param.name; *c; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           return name;
                         });

}  // namespace
}  // namespace paw
