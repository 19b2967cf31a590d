// The puppet on Bullet: chains of cat-sized boxes on character joints follow a posed and
// a moving skeleton, drop as a ragdoll and come to rest when dead, take no drive at weight
// 0, skip muscles whose target or body is gone, and do nothing while inactive.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/puppet.h"
#include "tests/support/physics_fixture.h"

namespace paw {
namespace {

constexpr float kPi = 3.14159265f;
// How closely a followed body keeps to its target's pose.
constexpr float kFollowDegrees = 10;
constexpr float kFollowMetres = 0.03f;

// The angle between two rotations, in degrees.
float DegreesBetween(Quat a, Quat b) {
  const float dot = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
  return 2 * std::acos(std::min(1.0f, dot)) * 180 / kPi;
}

// A cat-sized chain: bones of `length` metres, each the child of the one before, under a
// skeleton root; each bone carries a mark at its middle, which its body follows. The bodies
// are boxes along the bones, centred on the marks (a body turns about its origin), each
// on a character joint at its bone's base to the body before; the first is free (standing)
// or jointed to the world at its base (hanging).
struct ChainSpec {
  Vec3 base{0, 0.005f, 0};
  Quat baseRotation = Quat::identity();  // of the skeleton root: bones grow along its up
  std::vector<float> bends{0, 0, 0, 0};  // each bone's turn about z, degrees
  bool hanging = false;
  float length = 0.15f;
  float radius = 0.04f;
  float mass = 0.5f;
};

struct Chain {
  Transform* skeleton = nullptr;
  std::vector<Transform*> bones;
  std::vector<Transform*> marks;
  std::vector<Rigidbody*> bodies;
  std::vector<CharacterJoint*> joints;
  Puppet* puppet = nullptr;
  float length = 0;
  float radius = 0;
};

Chain BuildChain(const ChainSpec& shape) {
  Chain chain;
  chain.length = shape.length;
  chain.radius = shape.radius;
  chain.skeleton = &GameObject::Create("Skeleton").transform();
  chain.skeleton->localPosition = shape.base;
  chain.skeleton->localRotation = shape.baseRotation;
  Transform* parent = chain.skeleton;
  for (size_t i = 0; i < shape.bends.size(); ++i) {
    Transform& bone = GameObject::Create("Bone" + std::to_string(i), parent).transform();
    bone.localPosition = {0, i == 0 ? 0 : shape.length, 0};
    bone.localRotation = Quat::AngleAxis(shape.bends[i], Vec3::forward());
    Transform& mark = GameObject::Create("Mark" + std::to_string(i), &bone).transform();
    mark.localPosition = {0, shape.length / 2, 0};
    chain.bones.push_back(&bone);
    chain.marks.push_back(&mark);
    parent = &bone;
  }
  GameObject& ragdoll = GameObject::Create("Ragdoll");
  chain.puppet = &ragdoll.AddComponent<Puppet>();
  for (size_t i = 0; i < chain.marks.size(); ++i) {
    GameObject& part = GameObject::Create("Part" + std::to_string(i), &ragdoll.transform());
    part.transform().localPosition = chain.marks[i]->position();
    part.transform().localRotation = chain.marks[i]->rotation();
    part.AddComponent<BoxCollider>().size = {2 * shape.radius, shape.length, 2 * shape.radius};
    auto& body = part.AddComponent<Rigidbody>();
    body.mass = shape.mass;
    body.angularDrag = 0.5f;
    if (i > 0 || shape.hanging) {
      auto& joint = part.AddComponent<CharacterJoint>();
      if (i > 0) joint.connectedBody = Ref<Rigidbody>(chain.bodies.back());
      joint.anchor = {0, -shape.length / 2, 0};
      joint.axis = Vec3::up();
      joint.swingAxis = Vec3::right();
      joint.lowTwistLimit = -20;
      joint.highTwistLimit = 20;
      joint.swing1Limit = 45;
      joint.swing2Limit = 45;
      chain.joints.push_back(&joint);
    } else {
      chain.joints.push_back(nullptr);
    }
    chain.bodies.push_back(&body);
    chain.puppet->muscles.push_back({Ref<Transform>(chain.marks[i]), Ref<Rigidbody>(&body)});
  }
  return chain;
}

struct Errors {
  float degrees = 0;
  float metres = 0;
};

// The worst rotation and position error over the chain's bodies.
Errors WorstError(const Chain& chain) {
  Errors worst;
  for (size_t i = 0; i < chain.bodies.size(); ++i) {
    const Transform& body = chain.bodies[i]->transform();
    worst.degrees =
        std::max(worst.degrees, DegreesBetween(body.rotation(), chain.marks[i]->rotation()));
    worst.metres = std::max(worst.metres, Distance(body.position(), chain.marks[i]->position()));
  }
  return worst;
}

class PuppetTest : public PhysicsFixture, public ::testing::Test {
 protected:
  // A free box with gravity off, its target a hand-posed transform 0.3 m away and turned
  // by 60 degrees.
  struct Single {
    Transform* target = nullptr;
    Rigidbody* body = nullptr;
    Puppet* puppet = nullptr;
  };
  // `awake` false: the puppet's object is inactive before the puppet is added.
  Single SpawnSingle(Vec3 at = {0, 1, 0}, bool awake = true) {
    Single s;
    s.target = &GameObject::Create("Target").transform();
    s.target->localPosition = at + Vec3{0.3f, 0, 0};
    s.target->localRotation = Quat::AngleAxis(60, Vec3::forward());
    GameObject& part = GameObject::Create("Body");
    part.transform().localPosition = at;
    part.AddComponent<BoxCollider>().size = {0.08f, 0.15f, 0.08f};
    s.body = &part.AddComponent<Rigidbody>();
    s.body->mass = 0.5f;
    s.body->useGravity = false;
    GameObject& holder = GameObject::Create("Puppet");
    if (!awake) holder.SetActive(false);
    s.puppet = &holder.AddComponent<Puppet>();
    s.puppet->muscles.push_back({Ref<Transform>(s.target), Ref<Rigidbody>(s.body)});
    return s;
  }
};

// ---------------------------------------------------------------- following a pose

struct PoseCase {
  const char* name;
  ChainSpec shape;
};

std::ostream& operator<<(std::ostream& out, const PoseCase& c) {
  return out << c.name;
}

class PuppetPoseTest : public PhysicsFixture, public ::testing::TestWithParam<PoseCase> {};

TEST_P(PuppetPoseTest, SettlesOntoThePose) {
  SpawnFloor();
  Chain chain = BuildChain(GetParam().shape);
  Simulate(2);
  const Errors e = WorstError(chain);
  EXPECT_LT(e.degrees, kFollowDegrees);
  EXPECT_LT(e.metres, kFollowMetres);
}

INSTANTIATE_TEST_SUITE_P(
    Poses, PuppetPoseTest,
    ::testing::Values(PoseCase{"StandingUpright", {}},
                      PoseCase{"StandingBent", {.bends = {10, 30, 30, -40}}},
                      PoseCase{"HangingDown",
                               {.base = {0, 1, 0},
                                .baseRotation = Quat::AngleAxis(180, Vec3::forward()),
                                .hanging = true}},
                      PoseCase{"HeldOutLevel",
                               {.base = {0, 1, 0},
                                .baseRotation = Quat::AngleAxis(-90, Vec3::forward()),
                                .bends = {0, 20, -20, 20},
                                .hanging = true}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- following a change

// A standing chain settles, then its skeleton changes: turned at 180 degrees a second for a
// second, bent at once, or moved at once. Within a second of the change's end every body is
// back on its target; while the skeleton turns, the bodies keep up.
struct ChangeCase {
  const char* name;
  int frames;  // over which the change is made, one step each
  void (*change)(Chain& chain, int frame);
};

std::ostream& operator<<(std::ostream& out, const ChangeCase& c) {
  return out << c.name;
}

class PuppetChangeTest : public PhysicsFixture, public ::testing::TestWithParam<ChangeCase> {};

TEST_P(PuppetChangeTest, FollowsWithinASecond) {
  SpawnFloor();
  Chain chain = BuildChain({.bends = {0, 10, 15, -15}});
  Simulate(1);
  const ChangeCase& c = GetParam();
  const Quat turnedFrom = chain.marks.back()->rotation();
  const Vec3 movedFrom = chain.marks.back()->position();
  for (int frame = 0; frame < c.frames; ++frame) {
    c.change(chain, frame);
    Step();
    if (c.frames > 1) {
      EXPECT_LT(WorstError(chain).degrees, kFollowDegrees) << "frame " << frame;
    }
  }
  // The change is a real one: the tip's target has turned or moved well beyond the bounds.
  EXPECT_TRUE(DegreesBetween(turnedFrom, chain.marks.back()->rotation()) > 25 ||
              Distance(movedFrom, chain.marks.back()->position()) > 0.1f);
  Simulate(1);
  const Errors e = WorstError(chain);
  EXPECT_LT(e.degrees, kFollowDegrees);
  EXPECT_LT(e.metres, kFollowMetres);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, PuppetChangeTest,
    ::testing::Values(ChangeCase{"Turning", 50,
                                 [](Chain& chain, int) {
                                   chain.skeleton->localRotation =
                                       Quat::AngleAxis(180 * 0.02f, Vec3::up()) *
                                       chain.skeleton->localRotation;
                                 }},
                      ChangeCase{"BentAtOnce", 1,
                                 [](Chain& chain, int) {
                                   chain.bones[2]->localRotation =
                                       Quat::AngleAxis(-25, Vec3::forward());
                                 }},
                      ChangeCase{"MovedAtOnce", 1,
                                 [](Chain& chain, int) {
                                   chain.skeleton->localPosition += Vec3{0.2f, 0, 0.1f};
                                 }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- dead

// The lowest corner of a chain's box.
float LowestPoint(const Rigidbody& body, float length, float radius) {
  const Transform& t = body.transform();
  const Quat r = t.rotation();
  return t.position().y - std::fabs((r * Vec3::right()).y) * radius -
         std::fabs((r * Vec3::up()).y) * length / 2 - std::fabs((r * Vec3::forward()).y) * radius;
}

struct DeadCase {
  const char* name;
  ChainSpec shape;
};

std::ostream& operator<<(std::ostream& out, const DeadCase& c) {
  return out << c.name;
}

class PuppetDeadTest : public PhysicsFixture, public ::testing::TestWithParam<DeadCase> {};

TEST_P(PuppetDeadTest, DropsAndComesToRestOnTheFloor) {
  SpawnFloor();
  Chain chain = BuildChain(GetParam().shape);
  Simulate(1);
  ASSERT_LT(WorstError(chain).metres, kFollowMetres) << "the pose is held before death";
  chain.puppet->SetDead();
  EXPECT_TRUE(chain.puppet->isDead());
  // No body goes through the floor on the way down, and the chain holds together.
  float lowest = 1;
  float widestGap = 0;
  for (int frame = 0; frame < 200; ++frame) {
    Step();
    for (size_t i = 0; i < chain.bodies.size(); ++i) {
      lowest = std::min(lowest, LowestPoint(*chain.bodies[i], chain.length, chain.radius));
      if (i == 0) continue;
      // The joint's pivot as each side of it sees it.
      const Vec3 mine = chain.bodies[i]->transform().TransformPoint({0, -chain.length / 2, 0});
      const Vec3 parents =
          chain.bodies[i - 1]->transform().TransformPoint({0, chain.length / 2, 0});
      widestGap = std::max(widestGap, Distance(mine, parents));
    }
  }
  // Contacts are found after a step, so a falling body sinks into the floor by up to one
  // step's travel (3.3 m/s from 0.55 m: 7 cm) before it is pushed out; it never goes through.
  EXPECT_GT(lowest, -0.1f);
  EXPECT_LT(widestGap, 0.02f);
  // At rest, on the floor rather than where the pose held it.
  for (Rigidbody* body : chain.bodies) {
    const float bottom = LowestPoint(*body, chain.length, chain.radius);
    EXPECT_LT(body->velocity().magnitude(), 0.05f);
    EXPECT_LT(body->angularVelocity().magnitude(), 0.5f);
    EXPECT_GT(bottom, -0.01f) << "above the floor";
    EXPECT_LT(bottom, 0.03f) << "lying on the floor";
  }
  EXPECT_GT(WorstError(chain).metres, 0.1f) << "the dead chain no longer follows";
}

INSTANTIATE_TEST_SUITE_P(
    Dead, PuppetDeadTest,
    ::testing::Values(DeadCase{"Standing", {.bends = {0, 10, 15, -15}}},
                      DeadCase{"HeldInTheAir",
                               {.base = {-0.3f, 0.6f, 0},
                                .baseRotation = Quat::AngleAxis(-90, Vec3::forward()),
                                .bends = {0, 20, -20, 20, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- weights

struct WeightCase {
  const char* name;
  float puppetMuscle, puppetPin, boneMuscle, bonePin;
  bool moves, turns;
};

std::ostream& operator<<(std::ostream& out, const WeightCase& c) {
  return out << c.name;
}

class PuppetWeightTest : public PuppetTest, public ::testing::WithParamInterface<WeightCase> {};

TEST_P(PuppetWeightTest, ZeroWeightMeansNoDrive) {
  const WeightCase& c = GetParam();
  Single s = SpawnSingle();
  s.puppet->muscleWeight = c.puppetMuscle;
  s.puppet->pinWeight = c.puppetPin;
  s.puppet->muscles[0].muscleWeight = c.boneMuscle;
  s.puppet->muscles[0].pinWeight = c.bonePin;
  const Vec3 start = s.body->transform().position();
  Simulate(1);
  const Transform& t = s.body->transform();
  if (c.moves)
    EXPECT_LT(Distance(t.position(), s.target->position()), 0.01f);
  else
    EXPECT_LT(Distance(t.position(), start), 1e-5f);
  if (c.turns)
    EXPECT_LT(DegreesBetween(t.rotation(), s.target->rotation()), 1);
  else
    EXPECT_LT(DegreesBetween(t.rotation(), Quat::identity()), 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Weights, PuppetWeightTest,
                         ::testing::Values(WeightCase{"Full", 1, 1, 1, 1, true, true},
                                           WeightCase{"PuppetMusclesOff", 0, 1, 1, 1, true, false},
                                           WeightCase{"PuppetPinsOff", 1, 0, 1, 1, false, true},
                                           WeightCase{"BoneMuscleOff", 1, 1, 0, 1, true, false},
                                           WeightCase{"BonePinOff", 1, 1, 1, 0, false, true},
                                           WeightCase{"AllOff", 0, 0, 1, 1, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- lost and idle puppets

TEST_F(PuppetTest, SkipsAMuscleWhoseTargetOrBodyIsGone) {
  Single lostTarget = SpawnSingle({0, 1, 0});
  Single lostBody = SpawnSingle({0, 1, 1});
  Single kept = SpawnSingle({0, 1, 2});
  // One puppet drives all three.
  kept.puppet->muscles.insert(kept.puppet->muscles.begin(),
                              {lostTarget.puppet->muscles[0], lostBody.puppet->muscles[0]});
  lostTarget.puppet->enabled = false;
  lostBody.puppet->enabled = false;
  // The body left without a target falls: a pin would hold it up.
  Rigidbody* orphan = lostTarget.body;
  orphan->useGravity = true;
  Destroy(lostTarget.target->gameObject());
  Destroy(lostBody.body->gameObject());
  const float startHeight = orphan->transform().position().y;
  Simulate(1);
  EXPECT_FALSE(kept.puppet->muscles[0].target);
  EXPECT_FALSE(kept.puppet->muscles[1].body);
  EXPECT_LT(Distance(kept.body->transform().position(), kept.target->position()), 0.01f);
  EXPECT_LT(orphan->velocity().y, -9);
  EXPECT_LT(orphan->transform().position().y, startHeight - 4);
}

struct IdleCase {
  const char* name;
  bool awake;  // the puppet woke before it went idle
  void (*idle)(Puppet& puppet);
};

std::ostream& operator<<(std::ostream& out, const IdleCase& c) {
  return out << c.name;
}

class PuppetIdleTest : public PuppetTest, public ::testing::WithParamInterface<IdleCase> {};

TEST_P(PuppetIdleTest, DoesNothingUntilActiveAgain) {
  const IdleCase& c = GetParam();
  Single s = SpawnSingle({0, 1, 0}, c.awake);
  c.idle(*s.puppet);
  const Vec3 start = s.body->transform().position();
  Simulate(1);
  EXPECT_LT(Distance(s.body->transform().position(), start), 1e-5f);
  EXPECT_LT(DegreesBetween(s.body->transform().rotation(), Quat::identity()), 0.01f);
  // Active and enabled again, it drives: the stillness above was the puppet's.
  s.puppet->gameObject().SetActive(true);
  s.puppet->enabled = true;
  Simulate(1);
  EXPECT_LT(Distance(s.body->transform().position(), s.target->position()), 0.01f);
  EXPECT_LT(DegreesBetween(s.body->transform().rotation(), s.target->rotation()), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Idle, PuppetIdleTest,
    ::testing::Values(IdleCase{"InactiveFromTheStart", false, [](Puppet&) {}},
                      IdleCase{"DeactivatedAfterWaking", true,
                               [](Puppet& p) { p.gameObject().SetActive(false); }},
                      IdleCase{"Disabled", true, [](Puppet& p) { p.enabled = false; }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- clones

TEST_F(PuppetTest, AClonedRigFollowsItsOwnSkeleton) {
  SpawnFloor();
  // Skeleton and ragdoll under one root, as a prefab holds them.
  Chain chain = BuildChain({.bends = {0, 10, 15, -15}});
  GameObject& rig = GameObject::Create("Rig");
  chain.skeleton->SetParent(&rig.transform());
  chain.puppet->transform().SetParent(&rig.transform());
  GameObject& copy = Instantiate(rig);
  // Beside the original, before its bodies are made.
  copy.transform().localPosition = {0, 0, 1};
  Puppet* clone = copy.GetComponentInChildren<Puppet>();
  ASSERT_NE(clone, nullptr);
  ASSERT_NE(clone, chain.puppet);
  Simulate(2);
  for (const PuppetMuscle& m : clone->muscles) {
    ASSERT_TRUE(m.target && m.body);
    EXPECT_TRUE(m.target->IsChildOf(copy.transform()));
    EXPECT_LT(Distance(m.body->transform().position(), m.target->position()), kFollowMetres);
  }
  EXPECT_LT(WorstError(chain).metres, kFollowMetres) << "the original stays on its own";
}

}  // namespace
}  // namespace paw
