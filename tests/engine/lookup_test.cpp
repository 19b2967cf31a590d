// Look-ups by type: a query for a class finds its own components and those of every class
// derived from it (families within families too), in scene order: objects in creation
// order, each object's components in the order they were added, wherever they were added.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/engine.h"
#include "tests/support/scene_fixture.h"

namespace paw {
namespace {

// The second template argument names the parent class. Round and Box sit under Shape, Ball and
// Disc under Round, HeavyBall under Ball; Spin stands outside the family.
class Shape : public ComponentFamily<Shape> {};
class Round : public ComponentFamily<Round, Shape> {};
class Ball : public Behaviour<Ball, Round> {};
class Disc : public Behaviour<Disc, Round> {};
// Its parent is a concrete component, not a bare family, so a query for Ball has to return plain
// balls as well as these.
class HeavyBall : public Behaviour<HeavyBall, Ball> {};
class Box : public Behaviour<Box, Shape> {};
class Spin : public Behaviour<Spin> {};

// Brings results of any type to one element type, so that they can be compared with each other and
// with the expected lists.
template <class T>
std::vector<const Component*> Found(const std::vector<T*>& found) {
  return {found.begin(), found.end()};
}

// Objects A, B, C in that order; A gets a second Box after C exists.
class LookupByType : public ::testing::Test {
 protected:
  LookupByType() {
    GameObject& a = GameObject::Create("A");
    GameObject& b = GameObject::Create("B");
    // C is a child of B, so switching B off takes C out of the active objects too.
    GameObject& c = GameObject::Create("C", &b.transform());
    // A braced list is evaluated from left to right, so the components are added in exactly this
    // order and the indices can be relied on. The last Box joins A after C has its components,
    // which makes index order differ from scene order.
    made = {&a.AddComponent<Box>(),  &a.AddComponent<Ball>(),      &b.AddComponent<Spin>(),
            &c.AddComponent<Disc>(), &c.AddComponent<HeavyBall>(), &a.AddComponent<Box>()};
  }
  // Keeps the order of the indices, so {0, 1, 5} stands for A's three components in scene order.
  // An empty list gives an empty result.
  std::vector<const Component*> Made(std::vector<int> indices) const {
    std::vector<const Component*> out;
    for (int i : indices)
      out.push_back(made[static_cast<size_t>(i)]);
    return out;
  }

  SceneFixture scene;
  // 0 A.Box, 1 A.Ball, 2 B.Spin, 3 C.Disc, 4 C.HeavyBall, 5 A.Box (added last)
  std::vector<Component*> made;
};

// The look-ups are plain function pointers, which lambdas without captures convert to; this lets
// queries for different classes share one table.
struct Query {
  const char* asked;
  std::vector<const Component*> (*findAll)(bool includeInactive);
  const Component* (*findFirst)();
  std::vector<const Component*> (*onA)();
  std::vector<int> expected;  // indices into `made`, in scene order
  std::vector<int> expectedOnA;
};

template <class T>
Query Asking(const char* name, std::vector<int> expected, std::vector<int> expectedOnA) {
  // A is looked up by name at the time of the call, so the query works on the scene of whichever
  // test is running.
  return {name,
          [](bool includeInactive) { return Found(FindObjectsOfType<T>(includeInactive)); },
          []() -> const Component* { return FindObjectOfType<T>(); },
          [] { return Found(GameObject::Find("A")->GetComponents<T>()); },
          std::move(expected),
          std::move(expectedOnA)};
}

const std::vector<Query>& Queries() {
  // Built once and shared by the tests. It holds functions and indices but no object pointers, so
  // it stays valid when the next test builds a new scene.
  static const std::vector<Query> queries = {
      Asking<Component>("Component", {0, 1, 5, 2, 3, 4}, {0, 1, 5}),
      Asking<Shape>("a family", {0, 1, 5, 3, 4}, {0, 1, 5}),
      Asking<Round>("a family within a family", {1, 3, 4}, {1}),
      Asking<Ball>("a Behaviour with a derived Behaviour", {1, 4}, {1}),
      Asking<HeavyBall>("a leaf", {4}, {}),
      Asking<Box>("two on one object", {0, 5}, {0, 5}),
      Asking<Spin>("an unrelated class", {2}, {}),
  };
  return queries;
}

TEST_F(LookupByType, FindsTheClassAndItsDerivedClassesInSceneOrder) {
  for (const Query& q : Queries()) {
    std::vector<const Component*> expected = Made(q.expected);
    EXPECT_EQ(q.findAll(false), expected) << q.asked;
    // Taking the front needs a non-empty list: an entry added to the table must expect at least
    // one component in the scene, though it may expect none on A.
    EXPECT_EQ(q.findFirst(), expected.front()) << q.asked;
    EXPECT_EQ(q.onA(), Made(q.expectedOnA)) << q.asked << " on A";
  }
}

TEST_F(LookupByType, SkipsInactiveObjectsUnlessAsked) {
  GameObject::Find("B")->SetActive(false);  // B and its child C
  for (const Query& q : Queries()) {
    // Only A stays active, so the expected list shrinks to A's components: {1, 3, 4} for Round
    // becomes {1}, and {2} for Spin becomes empty.
    std::vector<const Component*> active;
    for (const Component* c : Made(q.expected))
      if (&c->gameObject() == GameObject::Find("A")) active.push_back(c);
    EXPECT_EQ(q.findAll(false), active) << q.asked;
    EXPECT_EQ(q.findAll(true), Made(q.expected)) << q.asked << ", inactive included";
  }
  EXPECT_EQ(FindObjectOfType<Round>(true), made[1]);
  EXPECT_EQ(FindObjectOfType<Spin>(), nullptr);
  EXPECT_EQ(FindObjectOfType<Spin>(true), made[2]);
}

TEST_F(LookupByType, LeavesOutWhatWasDestroyedFromTheEndOfTheFrame) {
  Destroy(*made[0]);               // A's first Box
  // Destroying the object takes its Disc and HeavyBall along, whereas the line above removes one
  // component and leaves A in place.
  Destroy(made[3]->gameObject());  // C
  EXPECT_EQ(Found(FindObjectsOfType<Shape>()), Made({0, 1, 5, 3, 4}))
      << "the destroying frame still sees them";
  scene.Step();
  // Entries 0, 3 and 4 are gone from {0, 1, 5, 3, 4}. From here on only the surviving entries of
  // the list, 1 and 5, are used.
  EXPECT_EQ(Found(FindObjectsOfType<Shape>()), Made({1, 5}));
  EXPECT_EQ(FindObjectOfType<Box>(), made[5]);
  EXPECT_EQ(FindObjectOfType<Round>(), made[1]);
  // Asking for inactive ones too shows that the Disc is really gone and not merely hidden.
  EXPECT_EQ(FindObjectOfType<Disc>(true), nullptr);
}

TEST_F(LookupByType, ParentAndChildrenQueriesMatchDerivedClasses) {
  GameObject& b = *GameObject::Find("B");
  GameObject& c = *GameObject::Find("C", true);
  // The search goes upwards: C has no Spin, so the one on its parent B is found.
  EXPECT_EQ(c.GetComponentInParent<Spin>(), made[2]);
  // It starts at the object itself, and C's HeavyBall counts as a Ball.
  EXPECT_EQ(c.GetComponentInParent<Ball>(), made[4]);
  // It does not go down: the rounds on B's child are not seen.
  EXPECT_EQ(b.GetComponentInParent<Round>(), nullptr);
  // The downward search also includes the starting object, whose Spin comes first.
  EXPECT_EQ(Found(b.GetComponentsInChildren<Component>()), Made({2, 3, 4}));
  EXPECT_EQ(b.GetComponentInChildren<Round>(), made[3]);
  EXPECT_EQ(c.GetComponent<Shape>(), made[3]);
}

// Eight more kinds of shape: more classes in one family than a look-up keeps by heart.
template <int N>
class Facet : public Behaviour<Facet<N>, Shape> {};

// The fold over the comma operator runs from left to right, so the list receives the facets in the
// order in which they are added to the object.
template <int... N>
void AddFacets(GameObject& object, std::vector<const Component*>& shapes,
               std::integer_sequence<int, N...>) {
  (shapes.push_back(&object.AddComponent<Facet<N>>()), ...);
}

TEST(LookupAsClassesJoin, AQueryAskedBeforeFindsTheClassesThatJoinedSince) {
  SceneFixture scene;
  std::vector<const Component*> shapes, rounds, balls;
  // Captures the lists by reference and repeats the same three queries at each stage, so an answer
  // remembered from before a class joined would show up as a missing component.
  const auto expectAll = [&](const char* when) {
    EXPECT_EQ(Found(FindObjectsOfType<Shape>()), shapes) << when;
    EXPECT_EQ(Found(FindObjectsOfType<Round>()), rounds) << when;
    EXPECT_EQ(Found(FindObjectsOfType<Ball>()), balls) << when;
  };
  GameObject& a = GameObject::Create("A");
  expectAll("no shape yet");
  shapes.push_back(&a.AddComponent<Box>());
  expectAll("a box");
  const Component* ball = &a.AddComponent<Ball>();
  shapes.push_back(ball);
  rounds.push_back(ball);
  balls.push_back(ball);
  expectAll("a ball");
  // The facets derive straight from Shape, so the lists of rounds and balls must stay as they
  // were.
  AddFacets(a, shapes, std::make_integer_sequence<int, 8>{});
  expectAll("twelve kinds of shape");
  GameObject& b = GameObject::Create("B");
  const Component* heavy = &b.AddComponent<HeavyBall>();
  const Component* disc = &b.AddComponent<Disc>();
  // B was created after A and A gains nothing more, so appending keeps the expected lists in scene
  // order. The heavy ball belongs in all three, the disc only among shapes and rounds.
  shapes.insert(shapes.end(), {heavy, disc});
  rounds.insert(rounds.end(), {heavy, disc});
  balls.push_back(heavy);
  expectAll("a heavy ball and a disc, classes new to the scene");
}

}  // namespace
}  // namespace paw
