// Bodies at rest fall asleep as Bullet lets them, and every way the game can disturb one
// wakes it: a contact, a force, a velocity, a move by game code (of the body or of what it
// hangs under), a joint that comes or goes, a kinematic mover it hangs on, a puppet's
// muscle, and the floor it rests on moving (with what it hangs under) or going away.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/puppet.h"
#include "tests/support/physics_fixture.h"
#include "tests/support/recording_component.h"

namespace paw {
namespace {

class Sleeping : public PhysicsFixture {
 public:
  bool Awake(const GameObject& object) {
    return physics().IsAwake(*object.GetComponent<Rigidbody>());
  }
};

struct WakeCase {
  const char* name;
  /// Builds what the case needs beside the box resting on the floor.
  std::function<void(Sleeping&, GameObject& box, GameObject& floor)> setUp;
  /// Disturbs the sleeping box.
  std::function<void(Sleeping&, GameObject& box, GameObject& floor)> disturb;
  /// It moves off its place once woken (not only wakes).
  bool moves;
};

class SleepingWakes : public ::testing::TestWithParam<WakeCase>, public Sleeping {};

TEST_P(SleepingWakes, ABodyAtRestSleepsAndWakesWhenDisturbed) {
  const WakeCase& c = GetParam();
  GameObject& floor = SpawnFloor();
  GameObject& box = SpawnBox("Box", {0, 0.5f, 0});
  if (c.setUp) c.setUp(*this, box, floor);
  Simulate(4);
  ASSERT_FALSE(Awake(box)) << "at rest for seconds, it sleeps";
  const Vec3 rested = box.transform().position();

  c.disturb(*this, box, floor);
  Simulate(0.7f);  // a dropped ball lands; a woken body sleeps again only after a rest
  EXPECT_TRUE(Awake(box));
  if (c.moves) {
    EXPECT_GT((box.transform().position() - rested).magnitude(), 0.05f) << "and moves";
  }
}

// A sleeping box on the floor hands out no stay events (nothing moves in the pair), and when
// it wakes the pair stays without beginning again; a body that lands on it begins as usual.
class SleepingPairs : public ::testing::Test, public Sleeping {};

TEST_F(SleepingPairs, APairAtRestHandsOutNoStaysAndGoesOnTouchingWhenWoken) {
  using Moment = RecordingComponent::Moment;
  MomentLog log;
  SpawnFloor();
  GameObject& box = SpawnBox("Box", {0, 0.5f, 0});
  auto& boxLog = box.AddComponent<RecordingComponent>(log);
  Simulate(4);
  ASSERT_FALSE(Awake(box));
  ASSERT_EQ(boxLog.Count(Moment::OnCollisionEnter), 1);
  const int stays = boxLog.Count(Moment::OnCollisionStay);
  ASSERT_GT(stays, 10) << "stays while it settled";
  Simulate(1);
  EXPECT_EQ(boxLog.Count(Moment::OnCollisionStay), stays) << "none while asleep";

  box.GetComponent<Rigidbody>()->AddForce({0.5f, 0, 0}, ForceMode::Impulse);
  Simulate(0.2f);
  ASSERT_TRUE(Awake(box));
  EXPECT_GT(boxLog.Count(Moment::OnCollisionStay), stays) << "stays again once awake";
  EXPECT_EQ(boxLog.Count(Moment::OnCollisionEnter), 1) << "the floor was touched all along";

  Simulate(4);
  ASSERT_FALSE(Awake(box));
  GameObject& ball = SpawnSphere("Dropped", {0.3f, 2, 0}, 0.25f, 2);
  auto& ballLog = ball.AddComponent<RecordingComponent>(log);
  Simulate(0.7f);
  EXPECT_GE(ballLog.Count(Moment::OnCollisionEnter), 1) << "lands on the box";
  EXPECT_EQ(boxLog.Count(Moment::OnCollisionEnter), 2) << "the ball";
}

INSTANTIATE_TEST_SUITE_P(
    Ways, SleepingWakes,
    ::testing::Values(
        WakeCase{"Contact", nullptr,
                 [](Sleeping& s, GameObject&, GameObject&) {
                   s.SpawnSphere("Dropped", {0.3f, 2, 0}, 0.25f, 2);
                 },
                 false},
        WakeCase{"Force", nullptr,
                 [](Sleeping&, GameObject& box, GameObject&) {
                   box.GetComponent<Rigidbody>()->AddForce({0, 0, 40}, ForceMode::Impulse);
                 },
                 true},
        WakeCase{"Velocity", nullptr,
                 [](Sleeping&, GameObject& box, GameObject&) {
                   box.GetComponent<Rigidbody>()->SetVelocity({2, 0, 0});
                 },
                 true},
        WakeCase{"MovedByTheGame", nullptr,
                 [](Sleeping&, GameObject& box, GameObject&) {
                   box.transform().SetPosition({1, 2, 0});  // lifted aside: it falls there
                 },
                 true},
        WakeCase{"ParentMovedByTheGame",
                 [](Sleeping&, GameObject& box, GameObject&) {
                   box.transform().SetParent(&GameObject::Create("Holder").transform());
                 },
                 [](Sleeping&, GameObject&, GameObject&) {
                   GameObject::Find("Holder")->transform().localPosition = {1, 2, 0};
                 },
                 true},
        WakeCase{"JointAdded", nullptr,
                 [](Sleeping& s, GameObject& box, GameObject&) {
                   GameObject& other = s.SpawnSphere("Other", {0, 1.5f, 0}, 0.2f, 3);
                   auto& joint = other.AddComponent<FixedJoint>();
                   joint.connectedBody = Ref<Rigidbody>(box.GetComponent<Rigidbody>());
                 },
                 false},
        WakeCase{"JointRemoved",
                 [](Sleeping&, GameObject& box, GameObject&) {
                   // Held up in the air by a joint to the world.
                   box.transform().SetPosition({0, 1.5f, 0});
                   box.AddComponent<FixedJoint>();
                 },
                 [](Sleeping& s, GameObject& box, GameObject&) {
                   s.runtime().Frame(0);  // nothing; the joint goes at the end of a frame
                   Destroy(*box.GetComponent<FixedJoint>());
                 },
                 true},
        WakeCase{"MoverItHangsOn",
                 [](Sleeping& s, GameObject& box, GameObject&) {
                   GameObject& mover = s.SpawnBox("Mover", {0, 0.5f, 1.5f}, {0.2f, 0.2f, 0.2f});
                   mover.GetComponent<Rigidbody>()->isKinematic = true;
                   auto& spring = box.AddComponent<SpringJoint>();
                   spring.connectedBody = Ref<Rigidbody>(mover.GetComponent<Rigidbody>());
                   spring.spring = 200;
                 },
                 [](Sleeping&, GameObject&, GameObject&) {
                   GameObject::Find("Mover")->transform().SetPosition({0, 0.5f, 3.5f});
                 },
                 true},
        WakeCase{"PuppetMuscle",
                 [](Sleeping&, GameObject& box, GameObject&) {
                   Transform& target = GameObject::Create("Target").transform();
                   target.localPosition = {0, 0.5f, 0};
                   auto& puppet = box.AddComponent<Puppet>();
                   puppet.muscles.push_back({Ref<Transform>(&target),
                                             Ref<Rigidbody>(box.GetComponent<Rigidbody>()), 0, 0});
                 },
                 [](Sleeping&, GameObject& box, GameObject&) {
                   auto& puppet = *box.GetComponent<Puppet>();
                   puppet.muscles[0].muscleWeight = puppet.muscles[0].pinWeight = 1;
                   puppet.muscles[0].target->localPosition = {0, 1, 0.5f};
                 },
                 true},
        WakeCase{"FloorRaisedWithWhatItHangsUnder",
                 [](Sleeping&, GameObject&, GameObject& floor) {
                   floor.transform().SetParent(&GameObject::Create("Ground").transform());
                 },
                 [](Sleeping&, GameObject&, GameObject&) {
                   GameObject::Find("Ground")->transform().localPosition = {0, 0.4f, 0};
                 },
                 true},
        WakeCase{"FloorGone", nullptr,
                 [](Sleeping&, GameObject&, GameObject& floor) { Destroy(floor); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace paw
