// Contact dispatch as the frame runs it: what handlers read about an impact, and what a
// handler may do to the world while the step's contacts are being handed out.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/contact_dispatch.h"
#include "platform/physics.h"
#include "tests/support/expect_vec.h"
#include "tests/support/physics_fixture.h"

namespace paw {
namespace {

// Keeps the impact speed of every contact begin and runs an action on the first one.
class ImpactProbe : public Behaviour<ImpactProbe> {
 public:
  void OnCollisionEnter(const Collision& c) override {
    speeds.push_back(c.relativeVelocity);
    if (onFirstImpact && speeds.size() == 1) onFirstImpact();
  }
  std::vector<Vec3> speeds;
  std::function<void()> onFirstImpact;
};

struct HandlerCase {
  const char* name;
  bool rayCastsOnFirstImpact;
  bool switchesOffTheOtherCollider = false;
};
void PrintTo(const HandlerCase& c, std::ostream* os) {
  *os << c.name;
}

class ImpactSpeedTest : public ::testing::TestWithParam<HandlerCase>, public PhysicsFixture {};

// Two balls dropped from the same height land in the same step: each reads the speed it
// landed with, whatever the other's handler did with the world first.
TEST_P(ImpactSpeedTest, EveryImpactOfAStepReadsItsOwnSpeed) {
  SpawnFloor();
  ImpactProbe* probes[2];
  for (int i = 0; i < 2; ++i)
    probes[i] = &SpawnSphere("Ball" + std::to_string(i), {i * 3.0f - 1.5f, 1.5f, 0}, 0.5f)
                     .AddComponent<ImpactProbe>();
  int rays = 0;
  GameObject* switchedOff = nullptr;
  if (GetParam().switchesOffTheOtherCollider) {
    for (int i = 0; i < 2; ++i)
      probes[i]->onFirstImpact = [&, other = probes[1 - i]] {
        if (switchedOff) return;
        switchedOff = &other->gameObject();
        other->gameObject().GetComponent<SphereCollider>()->enabled = false;
      };
  }
  if (GetParam().rayCastsOnFirstImpact) {
    for (ImpactProbe* p : probes)
      p->onFirstImpact = [&rays] {
        RaycastHit hit;
        if (rays++ == 0) Physics::Raycast(Vec3{0, 5, 0}, -Vec3::up(), hit);
      };
  }
  Simulate(1);
  if (GetParam().switchesOffTheOtherCollider) {
    // A collider switched off during the dispatch takes no more of the step's contacts, and
    // without it its ball falls through the floor.
    ASSERT_NE(switchedOff, nullptr);
    for (ImpactProbe* p : probes)
      EXPECT_EQ(p->speeds.size(), &p->gameObject() == switchedOff ? 0u : 1u);
    EXPECT_LT(switchedOff->transform().position().y, -1);
    return;
  }
  for (ImpactProbe* p : probes)
    ASSERT_FALSE(p->speeds.empty());
  EXPECT_LT(probes[0]->speeds.front().y, -3) << "the speed of the fall, not what is left of it";
  EXPECT_NEAR(probes[1]->speeds.front().y, probes[0]->speeds.front().y, 1e-3f);
  EXPECT_EQ(rays, GetParam().rayCastsOnFirstImpact ? 2 : 0);
}

INSTANTIATE_TEST_SUITE_P(Handlers, ImpactSpeedTest,
                         ::testing::Values(HandlerCase{"Quiet", false},
                                           HandlerCase{"RayCastInHandler", true},
                                           HandlerCase{"SwitchesOffTheOtherCollider", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

class ContactDispatchTest : public ::testing::Test, public PhysicsFixture {};

// Copies the last contact begin it receives.
class CollisionKeeper : public Behaviour<CollisionKeeper> {
 public:
  explicit CollisionKeeper(Collision& into) : into_(&into) {}
  void OnCollisionEnter(const Collision& c) override { *into_ = c; }

 private:
  Collision* into_;
};

// While the step's contacts are handed out the world is locked: a collider made by a
// handler joins after the dispatch, so a ray cast in the handler reads the step's world and
// one after the dispatch finds the newcomer.
TEST_F(ContactDispatchTest, BodyMadeInAHandlerJoinsTheWorldAfterTheDispatch) {
  SpawnFloor();
  auto& probe = SpawnSphere("Ball", {0, 0.5f, 0}, 0.5f).AddComponent<ImpactProbe>();
  bool seenInHandler = true;
  const Ray down{{5, 5, 0}, -Vec3::up()};
  probe.onFirstImpact = [&] {
    SpawnBox("Late", {5, 1, 0}, Vec3::one(), 0);
    RaycastHit hit;
    seenInHandler = Physics::Raycast(down, hit) && hit.collider->gameObject().name == "Late";
  };
  Step();
  ASSERT_EQ(probe.speeds.size(), 1u);
  RaycastHit hit;
  EXPECT_FALSE(seenInHandler);
  ASSERT_TRUE(Physics::Raycast(down, hit));
  EXPECT_EQ(hit.collider->gameObject().name, "Late");
  EXPECT_NEAR(hit.distance, 3.5f, 1e-3f);
}

// The dispatch itself, fed a buffer by hand: each side gets the contact seen from its own
// side, on the collider's object and on its body's object.
TEST(ContactDispatcher, EachSideReadsTheContactFromItsOwnSide) {
  SceneFixture scene;
  GameObject& body = GameObject::Create("Body");
  Rigidbody& rb = body.AddComponent<Rigidbody>();
  auto& bodyProbe = body.AddComponent<ImpactProbe>();
  GameObject& paw = GameObject::Create("Paw", &body.transform());
  auto& pawCollider = paw.AddComponent<SphereCollider>();
  auto& pawProbe = paw.AddComponent<ImpactProbe>();
  GameObject& wall = GameObject::Create("Wall");
  auto& wallCollider = wall.AddComponent<BoxCollider>();
  auto& wallProbe = wall.AddComponent<ImpactProbe>();
  Collision toWall, toPaw;
  wall.AddComponent<CollisionKeeper>(toWall);
  paw.AddComponent<CollisionKeeper>(toPaw);

  ContactBuffer buffer;
  ContactPoint point;
  point.point = {1, 0, 0};
  point.normal = {-1, 0, 0};
  point.thisCollider = &pawCollider;
  point.otherCollider = &wallCollider;
  buffer.points = {point};
  ContactEvent& event = buffer.events.emplace_back();
  event.colliderA = Ref<Collider>(&pawCollider);
  event.colliderB = Ref<Collider>(&wallCollider);
  event.bodyA = Ref<Rigidbody>(&rb);
  event.velocityA = {4, 0, 0};
  event.begins = true;
  event.pointCount = 1;
  ContactDispatcher().Dispatch(buffer);

  ASSERT_EQ(pawProbe.speeds.size(), 1u);
  ASSERT_EQ(bodyProbe.speeds.size(), 1u) << "the body's object hears its colliders' contacts";
  ASSERT_EQ(wallProbe.speeds.size(), 1u);
  ExpectNear(pawProbe.speeds[0], {4, 0, 0});
  ExpectNear(wallProbe.speeds[0], {-4, 0, 0});
  EXPECT_EQ(toPaw.collider, &wallCollider);
  EXPECT_EQ(toPaw.rigidbody, nullptr);
  EXPECT_EQ(toWall.collider, &pawCollider);
  EXPECT_EQ(toWall.rigidbody, &rb);
  EXPECT_EQ(toWall.gameObject, &paw);
  ASSERT_EQ(toWall.contactCount(), 1);
  ASSERT_EQ(toPaw.contactCount(), 1);
  ExpectNear(toPaw.GetContact(0).normal, {-1, 0, 0});
  ExpectNear(toWall.GetContact(0).normal, {1, 0, 0});
  EXPECT_EQ(toWall.GetContact(0).thisCollider, &wallCollider);
  EXPECT_EQ(toWall.GetContact(0).otherCollider, &pawCollider);
}

}  // namespace
}  // namespace paw
