// The Bullet physics world seen through the game's physics components: bodies, forces,
// kinematic movers, compound bodies, contacts, layers, rays, joints, meshes, scene worlds
// and repeatability.
#include "backends/bullet/bullet_physics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/physics_fixture.h"
#include "tests/support/recording_component.h"

namespace paw {
namespace {

// The expected speeds for Force and Acceleration are worked out from this value, so it must equal
// the step the fixture takes. Impulse and VelocityChange do not depend on it and would still pass
// if the two drifted apart.
constexpr float kDt = 0.02f;

// A component that keeps the collisions it receives.
class CollisionLog : public Behaviour<CollisionLog> {
 public:
  // Both callbacks append to one list in the order they arrive, and the flag is what tells a
  // beginning from a stay.
  void OnCollisionEnter(const Collision& c) override { Keep(c, true); }
  void OnCollisionStay(const Collision& c) override { Keep(c, false); }
  // The other object's name is copied, but the body and collider are plain pointers: compare them
  // while the scene that owns them is still loaded. Keep fills the members by position, so a
  // change of their order must be made there too.
  struct Entry {
    bool begins;
    std::string other;
    Rigidbody* otherBody;
    Collider* otherCollider;
    Vec3 relativeVelocity;
    std::vector<ContactPoint> contacts;
  };
  std::vector<Entry> entries;
  // Adds the flags up as 0 or 1, so a contact that flickered off and on again would count 2 or
  // more.
  int Begins() const {
    int n = 0;
    for (auto& e : entries)
      n += e.begins;
    return n;
  }

 private:
  // The rigidbody may be null, as it is for a static floor, and is stored as it comes; the game
  // object is dereferenced for its name and must not be null.
  void Keep(const Collision& c, bool begins) {
    entries.push_back(
        {begins, c.gameObject->name, c.rigidbody, c.collider, c.relativeVelocity, c.contacts});
  }
};

// GoogleTest makes a new fixture object for each test, so a test starts with the PhysicsFixture's
// own new state and spawns all it needs itself.
class BulletWorldTest : public ::testing::Test, public PhysicsFixture {};

TEST_F(BulletWorldTest, FallingBodyComesToRestOnTheFloorAndItsTransformFollows) {
  SpawnFloor();
  GameObject& ball = SpawnSphere("Ball", {0, 2, 0}, 0.5f);
  Simulate(0.3f);
  // After 0.3 s of free fall the ball has dropped about 0.44 m and moves at about 2.9 m/s, so it
  // is still in the air and the bounds leave room for the stepping error.
  EXPECT_LT(ball.transform().position().y, 2.0f);
  EXPECT_LT(ball.GetComponent<Rigidbody>()->velocity().y, -1.0f);
  Simulate(2.0f);
  // At rest the centre stands one radius above the floor's top at y = 0.
  EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.02f);
  EXPECT_NEAR(ball.GetComponent<Rigidbody>()->velocity().magnitude(), 0, 0.05f);
}

struct PushCase {
  const char* name;
  ForceMode mode;
  float amount;
  float expectedSpeed;  // mass 2, one step of 0.02 s
};

class ForceModeTest : public ::testing::TestWithParam<PushCase>, public PhysicsFixture {};

// Gravity is off so that the push is the one thing that changes the speed. The last step, taken
// without a new push, shows that the force was cleared after its step: a Force left standing would
// give 0.2 instead of 0.1.
TEST_P(ForceModeTest, SpeedGainedInOneStep) {
  GameObject& box = SpawnBox("Box", {0, 5, 0}, Vec3::one(), 2);
  Rigidbody& rb = *box.GetComponent<Rigidbody>();
  rb.useGravity = false;
  Step();  // the body joins the world
  rb.AddForce({GetParam().amount, 0, 0}, GetParam().mode);
  Step();
  EXPECT_NEAR(rb.velocity().x, GetParam().expectedSpeed, 1e-4f);
  Step();
  EXPECT_NEAR(rb.velocity().x, GetParam().expectedSpeed, 1e-4f) << "a push acts once";
}

// For 2 kg and 0.02 s: a force of 10 gives 10 x 0.02 / 2 = 0.1 m/s, an acceleration of 10 gives
// 0.2 whatever the mass, an impulse of 1 gives 1 / 2 = 0.5, and a velocity change of 3 is taken as
// it is. The names end up in the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Modes, ForceModeTest,
    ::testing::Values(PushCase{"Force", ForceMode::Force, 10, 10 * kDt / 2},
                      PushCase{"Acceleration", ForceMode::Acceleration, 10, 10 * kDt},
                      PushCase{"Impulse", ForceMode::Impulse, 1, 0.5f},
                      PushCase{"VelocityChange", ForceMode::VelocityChange, 3, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// useGravity is a plain field, so its change must be picked up from the component while the body
// is already in the world. Half a second of falling from rest is about 1.2 m, which takes the box
// from 5 to below 4.
TEST_F(BulletWorldTest, GravityCanBeSwitchedOnWhileRunning) {
  GameObject& box = SpawnBox("Box", {0, 5, 0});
  Rigidbody& rb = *box.GetComponent<Rigidbody>();
  rb.useGravity = false;
  Simulate(0.5f);
  EXPECT_FLOAT_EQ(box.transform().position().y, 5);
  rb.useGravity = true;
  Simulate(0.5f);
  EXPECT_LT(box.transform().position().y, 4);
}

TEST_F(BulletWorldTest, SetVelocityMovesTheBody) {
  GameObject& box = SpawnBox("Box", {0, 5, 0});
  Rigidbody& rb = *box.GetComponent<Rigidbody>();
  rb.useGravity = false;
  // Set before the first step, when the body has not yet joined the world, so the speed must
  // survive the joining: 2 m/s for 0.5 s is 1 m.
  rb.SetVelocity({0, 0, 2});
  Simulate(0.5f);
  EXPECT_NEAR(box.transform().position().z, 1.0f, 0.02f);
}

TEST_F(BulletWorldTest, KinematicBodyFollowsItsTransformAndPushesDynamicOnes) {
  SpawnFloor();
  GameObject& pusher = SpawnBox("Pusher", {-2, 0.5f, 0});
  pusher.GetComponent<Rigidbody>()->isKinematic = true;
  GameObject& crate = SpawnBox("Crate", {0, 0.5f, 0}, {0.5f, 0.5f, 0.5f}, 0.5f);
  Simulate(0.2f);
  for (int i = 0; i < 100; ++i) {
    // 0.02 m a step is 1 m/s; after 100 steps the pusher's centre is at x = 0, where the crate
    // began, so the crate must have been shoved aside to pass the check below.
    pusher.transform().localPosition.x += 0.02f;
    Step();
  }
  EXPECT_FLOAT_EQ(pusher.transform().position().y, 0.5f) << "never pushed back";
  EXPECT_GT(crate.transform().position().x, 0.3f);
}

TEST_F(BulletWorldTest, CollidersOnChildrenJoinTheParentsBody) {
  SpawnFloor();
  GameObject& body = GameObject::Create("Body");
  body.transform().localPosition = {0, 2, 0};
  body.AddComponent<BoxCollider>().size = {0.5f, 0.5f, 0.5f};
  GameObject& foot = GameObject::Create("Foot", &body.transform());
  foot.transform().localPosition = {0, -1, 0};
  // The foot gets a collider but no Rigidbody of its own, which is what makes it a part of the
  // parent's body.
  foot.AddComponent<SphereCollider>().radius = 0.25f;
  body.AddComponent<Rigidbody>();
  Simulate(3);
  // Resting on the foot: the body's centre is the foot's radius plus its offset up.
  EXPECT_NEAR(body.transform().position().y, 1.25f, 0.03f);
  // The foot's transform is never written by the test after the start; it is right because it
  // hangs below the parent that the simulation moves.
  EXPECT_NEAR(foot.transform().position().y, 0.25f, 0.03f);
}

TEST_F(BulletWorldTest, ContactBeginsOnceThenStaysAndReachesColliderAndBodyObjects) {
  MomentLog log;
  // The floor has no Rigidbody but still records its own side of the contact, which the last check
  // counts.
  SpawnFloor().AddComponent<RecordingComponent>(log);
  GameObject& body = GameObject::Create("Body");
  body.transform().localPosition = {0, 1, 0};
  auto& bodyLog = body.AddComponent<CollisionLog>();
  GameObject& shell = GameObject::Create("Shell", &body.transform());
  shell.AddComponent<SphereCollider>().radius = 0.5f;
  auto& shellLog = shell.AddComponent<CollisionLog>();
  body.AddComponent<Rigidbody>();
  Simulate(1.5f);

  // The collider sits on the shell and the Rigidbody on its parent; both objects must hear of the
  // same contact, with the same details.
  for (CollisionLog* l : {&bodyLog, &shellLog}) {
    ASSERT_FALSE(l->entries.empty());
    EXPECT_EQ(l->Begins(), 1);
    EXPECT_TRUE(l->entries.front().begins);
    // The ball falls 0.5 m in about 0.32 s, some 16 of the 75 steps, so there is ample time for
    // more than ten stays.
    EXPECT_GT(l->entries.size(), 10u) << "stays every step while touching";
    const auto& first = l->entries.front();
    EXPECT_EQ(first.other, "Floor");
    EXPECT_EQ(first.otherBody, nullptr);
    ASSERT_FALSE(first.contacts.empty());
    EXPECT_NEAR(first.contacts[0].normal.y, 1, 1e-3f) << "from the floor towards the ball";
    EXPECT_EQ(first.contacts[0].thisCollider, shell.GetComponent<Collider>());
    // A fall of 0.5 m ends at about 3.1 m/s. The value must be taken from before the contact is
    // solved, since afterwards the ball hardly moves.
    EXPECT_LT(first.relativeVelocity.y, -2) << "the speed of the impact";
  }
  EXPECT_EQ(std::count(log.begin(), log.end(), "Floor.OnCollisionEnter"), 1);
}

TEST_F(BulletWorldTest, IgnoredLayersPassThroughEachOther) {
  const int ghost = LayerMask::NameToLayer("Water");
  SpawnFloor();
  GameObject& ball = SpawnSphere("Ball", {0, 1, 0}, 0.5f, 1, ghost);
  auto& log = ball.AddComponent<CollisionLog>();
  Physics::IgnoreLayerCollision(0, ghost);
  // Set as (0, ghost) and asked as (ghost, 0): the order of the two layers must not matter.
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(ghost, 0));
  Simulate(1);
  // One second of free fall is about 4.9 m, so a ball that passes the floor is far below -1.
  EXPECT_LT(ball.transform().position().y, -1);
  EXPECT_TRUE(log.entries.empty());
}

TEST_F(BulletWorldTest, LayerChangedWhileTouchingStopsTheContact) {
  SpawnFloor();
  GameObject& box = SpawnBox("Box", {0, 0.5f, 0});
  Simulate(0.5f);
  // The layer and the ignore rule change while box and floor already touch, so the existing
  // contact has to be dropped, not just new ones refused.
  box.layer = LayerMask::NameToLayer("Water");
  Physics::IgnoreLayerCollision(0, box.layer);
  Simulate(0.5f);
  EXPECT_LT(box.transform().position().y, 0);
}

// No step is taken before the rays, so bodies must be found as soon as they are spawned. The near
// box's face is at 3 - 0.5 = 2.5.
TEST_F(BulletWorldTest, RaycastFindsTheNearestColliderOnTheMaskedLayers) {
  GameObject& near = SpawnBox("Near", {0, 0, 3}, Vec3::one(), 1, LayerMask::NameToLayer("Player"));
  near.GetComponent<Rigidbody>()->useGravity = false;
  GameObject& far = SpawnBox("Far", {0, 0, 6}, Vec3::one(), 0);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vec3{0, 0, 0}, Vec3::forward(), hit));
  EXPECT_EQ(hit.collider, near.GetComponent<Collider>());
  EXPECT_EQ(hit.rigidbody, near.GetComponent<Rigidbody>());
  EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
  EXPECT_NEAR(hit.normal.z, -1, 1e-3f);

  // The mask leaves out the near box's layer, so the ray goes through it to the far one. That box
  // was spawned with mass 0 and has no Rigidbody, hence the null below.
  ASSERT_TRUE(Physics::Raycast(Ray{{0, 0, 0}, Vec3::forward()}, hit, Physics::kInfinity,
                               LayerMask::GetMask({"Default"})));
  EXPECT_EQ(hit.collider, far.GetComponent<Collider>());
  EXPECT_EQ(hit.rigidbody, nullptr);
  // A reach of 2 ends short of the face at 2.5, and the ray after it points away from both boxes.
  EXPECT_FALSE(Physics::Raycast(Vec3{0, 0, 0}, Vec3::forward(), hit, 2.0f));
  EXPECT_FALSE(Physics::Raycast(Vec3{0, 0, 0}, -Vec3::forward(), hit));
}

TEST_F(BulletWorldTest, RaycastNamesTheChildColliderOfACompoundBody) {
  GameObject& body = SpawnBox("Body", {0, 0, 5}, Vec3::one(), 1);
  body.GetComponent<Rigidbody>()->useGravity = false;
  GameObject& wing = GameObject::Create("Wing", &body.transform());
  wing.transform().localPosition = {3, 0, 0};
  wing.AddComponent<BoxCollider>();
  RaycastHit hit;
  // The parent's box spans x from -0.5 to 0.5, so a ray at x = 3 can meet just the wing; the hit
  // must name the child's collider but the parent's body.
  ASSERT_TRUE(Physics::Raycast(Vec3{3, 0, 0}, Vec3::forward(), hit));
  EXPECT_EQ(hit.collider, wing.GetComponent<Collider>());
  EXPECT_EQ(hit.rigidbody, body.GetComponent<Rigidbody>());
}

TEST_F(BulletWorldTest, CameraRayThroughTheScreenCentreHitsWhatTheCameraLooksAt) {
  GameObject& camera = GameObject::Create("Camera");
  camera.transform().localPosition = {0, 1, -5};
  Camera& cam = camera.AddComponent<Camera>();
  GameObject& target = SpawnBox("Target", {0, 1, 0}, Vec3::one(), 0);
  RaycastHit hit;
  // The camera is not turned and looks along +z from (0, 1, -5), so the ray through the middle of
  // the screen passes through the target's centre.
  const Ray ray = cam.ScreenPointToRay({Screen::width() * 0.5f, Screen::height() * 0.5f, 0});
  ASSERT_TRUE(Physics::Raycast(ray, hit));
  EXPECT_EQ(hit.collider, target.GetComponent<Collider>());
}

// ---------------------------------------------------------------- joints

struct BreakCase {
  const char* name;
  float breakForce;
  float breakTorque;
  Vec3 anchor;  // where the 1 kg box hangs from the world, in its own space
  bool breaks;
};

class JointBreakTest : public ::testing::TestWithParam<BreakCase>, public PhysicsFixture {};

// The load of a 1 kg box held still against gravity: 9.81 N at the joint, and 9.81 N x the
// lever when it hangs off centre.
TEST_P(JointBreakTest, BreaksOnlyWhenTheLoadPassesItsThreshold) {
  const BreakCase& c = GetParam();
  GameObject& box = SpawnBox("Box", {0, 3, 0});
  // With no connectedBody set, the joint fastens the box to the world.
  auto& joint = box.AddComponent<FixedJoint>();
  joint.anchor = c.anchor;
  joint.breakForce = c.breakForce;
  joint.breakTorque = c.breakTorque;
  std::vector<std::string> broken;
  // The listener reads the joint and its object's name, so it must be called before the broken
  // joint is destroyed. It holds `broken` by reference, which therefore has to outlive the steps.
  physics().AddJointBreakListener([&](const Joint& j) {
    broken.push_back(j.gameObject().name + "." + std::string(j.TypeName()));
  });
  Simulate(0.5f);
  if (c.breaks) {
    EXPECT_EQ(broken, std::vector<std::string>{"Box.FixedJoint"});
    EXPECT_EQ(box.GetComponent<FixedJoint>(), nullptr) << "a broken joint is destroyed";
    EXPECT_LT(box.transform().position().y, 2.5f);
  } else {
    EXPECT_TRUE(broken.empty());
    EXPECT_NE(box.GetComponent<FixedJoint>(), nullptr);
    EXPECT_NEAR(box.transform().position().y, 3, 0.03f) << "held, sagging a little on a long lever";
  }
}

constexpr float kInf = std::numeric_limits<float>::infinity();
// The weight is 9.81 N, so a force limit of 20 holds and 5 breaks. On a 0.5 m lever the torque is
// 4.9 N m, so 10 holds and 2 breaks. A limit of 0 breaks even with no lever, while 0.5 holds
// there: zero means give way at once, not unlimited.
INSTANTIATE_TEST_SUITE_P(
    Thresholds, JointBreakTest,
    ::testing::Values(BreakCase{"InfiniteHolds", kInf, kInf, {}, false},
                      BreakCase{"ForceAboveLoadHolds", 20, kInf, {}, false},
                      BreakCase{"ForceBelowLoadBreaks", 5, kInf, {}, true},
                      // 14.7 N m at the joint but only 9.81 N: the force threshold is not met.
                      BreakCase{"TorqueIsNotForce", 12, kInf, {1.5f, 0, 0}, false},
                      BreakCase{"ZeroForceBreaks", 0, kInf, {}, true},
                      BreakCase{"TorqueAboveLoadHolds", kInf, 10, {0.5f, 0, 0}, false},
                      BreakCase{"TorqueBelowLoadBreaks", kInf, 2, {0.5f, 0, 0}, true},
                      BreakCase{"ZeroTorqueBreaks", kInf, 0, {}, true},
                      BreakCase{"CentredLoadNeedsNoTorque", kInf, 0.5f, {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BulletWorldTest, BreakForceChangedWhileRunningTakesEffect) {
  GameObject& box = SpawnBox("Box", {0, 3, 0});
  auto& joint = box.AddComponent<FixedJoint>();
  int breaks = 0;
  physics().AddJointBreakListener([&](const Joint&) { ++breaks; });
  Simulate(0.2f);
  EXPECT_EQ(breaks, 0);
  // Written straight to the field, so the limit must be read again while the joint is in use. The
  // break destroys the joint, so this reference must not be used after the next step.
  joint.breakForce = 0;
  Step();
  EXPECT_EQ(breaks, 1);
  Simulate(0.2f);
  EXPECT_EQ(breaks, 1);
}

TEST_F(BulletWorldTest, JointHoldsTwoBodiesInTheirPose) {
  GameObject& a = SpawnBox("A", {0, 3, 0});
  a.GetComponent<Rigidbody>()->isKinematic = true;
  GameObject& b = SpawnBox("B", {1.5f, 3, 0});
  // The kinematic box leads and the dynamic one hangs from it, 1.5 m to the side. The leader then
  // moves 50 x 0.01 = 0.5 m along z, and the other must keep up without losing its offset.
  b.AddComponent<FixedJoint>().connectedBody = Ref<Rigidbody>(a.GetComponent<Rigidbody>());
  Simulate(0.5f);
  for (int i = 0; i < 50; ++i) {
    a.transform().localPosition.z += 0.01f;
    Step();
  }
  EXPECT_NEAR(b.transform().position().x, 1.5f, 0.05f);
  EXPECT_NEAR(b.transform().position().z, a.transform().position().z, 0.05f);
}

struct SpringCase {
  const char* name;
  float maxDistance;
  float expectedDrop;  // below the anchor at rest: maxDistance + m g / k
};

class SpringJointTest : public ::testing::TestWithParam<SpringCase>, public PhysicsFixture {};

TEST_P(SpringJointTest, HangsWhereSpringBalancesWeight) {
  GameObject& box = SpawnBox("Box", {0, 3, 0}, {0.2f, 0.2f, 0.2f});
  // Neither an anchor nor a connected body is set, so the box hangs from the place where it was
  // spawned, and the drop is measured from y = 3.
  auto& spring = box.AddComponent<SpringJoint>();
  spring.spring = 100;
  spring.damper = 5;
  spring.maxDistance = GetParam().maxDistance;
  // With 1 kg and a damper of 5 the swing dies away as e^(-2.5 t), so after 4 s nothing of it is
  // left to disturb the 0.01 m tolerance.
  Simulate(4);
  EXPECT_NEAR(3 - box.transform().position().y, GetParam().expectedDrop, 0.01f);
}

// At rest the spring carries 9.81 N, a stretch of 9.81 / 100 = 0.098 m. It starts to pull only
// beyond maxDistance, so with 0.3 m of slack the drop is 0.398 m.
INSTANTIATE_TEST_SUITE_P(Rest, SpringJointTest,
                         ::testing::Values(SpringCase{"NoSlack", 0, 9.81f / 100},
                                           SpringCase{"Slack", 0.3f, 0.3f + 9.81f / 100}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BulletWorldTest, CharacterJointKeepsItsSwingLimit) {
  // A rod hanging from the world by its top end, kicked sideways about the swing axis.
  GameObject& rod = SpawnBox("Rod", {0, 2, 0}, {0.1f, 1, 0.1f});
  auto& joint = rod.AddComponent<CharacterJoint>();
  // The rod is 1 m long, so its top end is 0.5 above the centre, at (0, 2.5, 0) in the world; the
  // last check shows that this point stays put.
  joint.anchor = {0, 0.5f, 0};
  joint.axis = Vec3::up();
  joint.swingAxis = Vec3::right();
  joint.swing1Limit = 30;
  joint.swing2Limit = 30;
  Step();
  rod.GetComponent<Rigidbody>()->SetAngularVelocity({8, 0, 0});
  float widest = 0;
  for (int i = 0; i < 60; ++i) {
    Step();
    const Vec3 down = rod.transform().rotation() * Vec3{0, -1, 0};
    // The y of the rod's down direction is minus the cosine of its tilt. The clamp keeps rounding
    // just past 1 from making acos return NaN.
    widest = std::max(widest, std::acos(std::clamp(-down.y, -1.0f, 1.0f)) * 180 / 3.14159f);
  }
  // The lower bound shows that the kick really swung the rod towards its limit; the upper one
  // allows 6 degrees of give beyond the 30.
  EXPECT_GT(widest, 20);
  EXPECT_LT(widest, 36);
  const Vec3 top = rod.transform().TransformPoint({0, 0.5f, 0});
  EXPECT_NEAR(Distance(top, {0, 2.5f, 0}), 0, 0.02f);
}

// ---------------------------------------------------------------- meshes

TEST_F(BulletWorldTest, StaticMeshColliderIsRefittedWhenItsMeshIsHandedOverAgain) {
  GameObject& ground = GameObject::Create("Ground");
  auto mesh = MeshBuilder::Plane(10, 4);
  auto& collider = ground.AddComponent<MeshCollider>();
  collider.SetSharedMesh(mesh);
  GameObject& ball = SpawnSphere("Ball", {0, 1, 0}, 0.5f);
  Simulate(1.5f);
  EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.03f);

  // This is a copy: the mesh itself stays as it was until SetVertices.
  std::vector<Vec3> raised = mesh->vertices();
  for (Vec3& v : raised)
    v.y += 0.2f;
  mesh->SetVertices(raised);
  Simulate(0.5f);
  EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.03f) << "a changed mesh alone is not seen";
  // The same pointer handed over again is the signal to refit, so a setter that returned early on
  // an equal mesh would leave the ball at 0.5 instead of 0.5 + 0.2.
  collider.SetSharedMesh(mesh);
  Simulate(1.5f);
  EXPECT_NEAR(ball.transform().position().y, 0.7f, 0.03f);
}

// A scene's static meshes whose trees the process has not built yet are built as it loads;
// what changes before the first step (the mesh edited, or another one handed over) is what
// the first step stands on. Each case has a ground of a size of its own, new to the process.
TEST_F(BulletWorldTest, StaticMeshBuiltAtTheLoadFollowsChangesBeforeTheFirstStep) {
  struct Case {
    const char* name;
    float groundSize;
    // A plain function pointer, so the lambdas in the table cannot capture; they get the collider
    // and mesh they need as arguments.
    void (*change)(MeshCollider&, const std::shared_ptr<Mesh>&);
    float restsAt;
  };
  const Case cases[] = {
      {"unchanged", 10.25f, [](MeshCollider&, const std::shared_ptr<Mesh>&) {}, 0.5f},
      {"vertices edited", 10.5f,
       [](MeshCollider&, const std::shared_ptr<Mesh>& mesh) {
         // The mesh is edited in place and not handed over again. Before the first step that is
         // enough, unlike in the test above, where the world was already running.
         for (int i = 0; i < static_cast<int>(mesh->vertices().size()); ++i)
           mesh->SetVertex(i, mesh->vertices()[static_cast<size_t>(i)] + Vec3{0, 0.3f, 0});
       },
       0.8f},
      {"another mesh", 10.75f,
       [](MeshCollider& collider, const std::shared_ptr<Mesh>&) {
         auto higher = MeshBuilder::Plane(10, 4);
         std::vector<Vec3> raised = higher->vertices();
         for (Vec3& v : raised)
           v.y += 0.2f;
         higher->SetVertices(raised);
         collider.SetSharedMesh(higher);
       },
       0.7f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::shared_ptr<Mesh> mesh = MeshBuilder::Plane(c.groundSize, 4);
    MeshCollider* collider = nullptr;
    // The callback runs inside LoadScene, so the collider pointer is set when the call returns. It
    // is valid until the next case loads its scene.
    LoadScene(std::string("Meshes ") + c.name, [&] {
      collider = &GameObject::Create("Ground").AddComponent<MeshCollider>();
      collider->SetSharedMesh(mesh);
    });
    ASSERT_NE(collider, nullptr);
    c.change(*collider, mesh);
    GameObject& ball = SpawnSphere("Ball", {0, 1.5f, 0}, 0.5f);
    Simulate(1.5f);
    EXPECT_NEAR(ball.transform().position().y, c.restsAt, 0.03f);
  }
}

// A scene of one static mesh ground, a plane `size` wide at `height`.
void LoadGround(SceneFixture& test, const std::string& scene, float size, float height) {
  // Size and height are captured by value. The height goes into the transform and not into the
  // vertices, so the mesh itself stays flat at zero.
  test.LoadScene(scene, [size, height] {
    GameObject& ground = GameObject::Create("Ground");
    ground.transform().localPosition = {0, height, 0};
    ground.AddComponent<MeshCollider>().SetSharedMesh(MeshBuilder::Plane(size, 24));
  });
}

// The shapes of new static meshes are built on a worker thread from the load on; whatever
// first needs them (a step, a ray, the next load, which ends the world) waits for them. Each
// case has grounds of sizes of its own, new to the process, so that their trees are built
// rather than copied.
TEST_F(BulletWorldTest, StaticMeshesBuiltAsideAreWaitedForWhereFirstNeeded) {
  struct Case {
    const char* name;
    float groundSize;
    // What comes first after the load; gives the height a ball dropped then rests at.
    float (*first)(SceneFixture&, float groundSize);
  };
  // The first case does nothing itself: its first need is the opening step of Simulate below. The
  // ray is cast before any step and must already meet the ground 5 m down.
  const Case cases[] = {
      {"a step", 11.125f, [](SceneFixture&, float) { return 0.5f; }},
      {"a ray", 11.375f,
       [](SceneFixture&, float) {
         RaycastHit hit;
         EXPECT_TRUE(Physics::Raycast(Vec3{1, 5, 1}, -Vec3::up(), hit));
         EXPECT_NEAR(hit.distance, 5.0f, 1e-4f);
         return 0.5f;
       }},
      {"the next load", 11.625f,
       [](SceneFixture& test, float size) {
         // Loaded straight after the first scene, perhaps while that one's shapes are still being
         // built. The extra 0.0625 gives this ground a new size too, and its height of 1 puts the
         // ball at 1.5.
         LoadGround(test, "Aside: higher ground", size + 0.0625f, 1.0f);
         return 1.5f;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadGround(*this, std::string("Aside: ") + c.name, c.groundSize, 0.0f);
    // Must come before the ball is spawned: in the last case it loads another scene, which would
    // take an earlier ball away.
    const float restsAt = c.first(*this, c.groundSize);
    GameObject& ball = SpawnSphere("Ball", {0, 3, 0}, 0.5f);
    Simulate(1.5f);
    EXPECT_NEAR(ball.transform().position().y, restsAt, 0.03f);
  }
}

TEST_F(BulletWorldTest, MeshColliderOnAMovingBodyActsAsItsHull) {
  SpawnFloor();
  GameObject& block = GameObject::Create("Block");
  block.transform().localPosition = {0, 2, 0};
  // The box mesh is 1 m on a side and centred, so its hull comes to rest with the centre at 0.5.
  block.AddComponent<MeshCollider>().SetSharedMesh(MeshBuilder::Box({1, 1, 1}));
  block.AddComponent<Rigidbody>();
  Simulate(2.5f);
  EXPECT_NEAR(block.transform().position().y, 0.5f, 0.03f);
}

// ---------------------------------------------------------------- worlds

TEST_F(BulletWorldTest, EachSceneLoadGetsAFreshWorld) {
  LoadScene("Two", [] {
    for (float x : {0.0f, 3.0f})
      GameObject::Create("Box").transform().localPosition = {x, 0, 0};
    for (GameObject* go : detail::LiveObjects()) {
      go->AddComponent<BoxCollider>();
      go->AddComponent<Rigidbody>();
    }
  });
  // Bodies join the world at a step, so the count is read after one.
  Step();
  EXPECT_EQ(physics().bodyCount(), 2u);
  GameObject& kept = GameObject::Create("Kept");
  kept.AddComponent<SphereCollider>();
  // Without gravity the kept body stays at the origin through the load, so the fall measured
  // afterwards happens wholly in the new world.
  kept.AddComponent<Rigidbody>().useGravity = false;
  DontDestroyOnLoad(kept);
  LoadScene("Empty", [] {});
  Step();
  EXPECT_EQ(physics().bodyCount(), 1u) << "only the kept body moved over";
  kept.GetComponent<Rigidbody>()->useGravity = true;
  Simulate(0.5f);
  EXPECT_LT(kept.transform().position().y, -0.5f) << "and it is simulated there";
}

TEST_F(BulletWorldTest, DestroyedBodyLeavesTheWorld) {
  SpawnFloor();
  GameObject& box = SpawnBox("Box", {0, 0.5f, 0});
  Step();
  Destroy(box);
  // The first step ends with the object destroyed and the next one takes its body out, so one step
  // would be too few. The static floor is not part of the count, which is why it reaches 0.
  Step();
  Step();
  EXPECT_EQ(physics().bodyCount(), 0u);
}

TEST_F(BulletWorldTest, DeactivatedBodyStopsAndResumes) {
  GameObject& box = SpawnBox("Box", {0, 5, 0});
  Step();
  box.SetActive(false);
  // Read after the deactivation, and compared exactly: a body that moved even one step more would
  // fail.
  const float held = box.transform().position().y;
  Simulate(0.5f);
  EXPECT_FLOAT_EQ(box.transform().position().y, held);
  box.SetActive(true);
  Simulate(0.5f);
  EXPECT_LT(box.transform().position().y, held - 0.5f);
}

// The growing offsets and turns make the boxes topple and strike unevenly, so a difference in the
// order of contacts shows in the final poses. Boxes 1, 3, 5 and 7 are also fastened to the world
// by joints that carry their own 9.81 N but can break at 40 N when others land on them.
void BuildPile(PhysicsFixture& f) {
  f.SpawnFloor();
  for (int i = 0; i < 8; ++i) {
    GameObject& box = f.SpawnBox("Box" + std::to_string(i), {0.1f * i, 0.6f + 1.1f * i, 0.05f * i});
    box.transform().localRotation = Quat::Euler(10.0f * i, 20.0f * i, 0);
    if (i % 2) box.AddComponent<FixedJoint>().breakForce = 40;
  }
}

// The fixture lives just for this call, so two calls in a row give two worlds one after the other,
// and anything the first left behind in the process could show in the second hash.
std::uint64_t PileHash() {
  PhysicsFixture f;
  BuildPile(f);
  f.Simulate(3);
  return f.physics().PoseHash();
}

TEST(BulletDeterminism, SameInputsGiveTheSameSimulationInFreshWorlds) {
  EXPECT_EQ(PileHash(), PileHash());
}

// The dispatcher and broadphase serve every scene of a run: a scene loaded after a busy one
// (pairs made and dropped, proxies numbered) moves as it would in a run of its own.
std::uint64_t PileHashInScene(bool afterABusyOne) {
  PhysicsFixture f;
  // The pile is loaded as a scene in both runs, so the busy scene before it is the one difference
  // between them.
  if (afterABusyOne) {
    f.LoadScene("Busy", [&f] {
      f.SpawnFloor();
      for (int i = 0; i < 12; ++i)
        f.SpawnSphere("Ball" + std::to_string(i), {0.3f * i - 2, 1 + 0.7f * i, 0.2f * i}, 0.3f);
    });
    f.Simulate(2);
  }
  f.LoadScene("Pile", [&f] { BuildPile(f); });
  f.Simulate(3);
  return f.physics().PoseHash();
}

TEST(BulletDeterminism, ASceneLoadedAfterABusyOneMovesAsInAFreshRun) {
  // The hashes must be equal with no tolerance, so reused pairs or proxies that changed the order
  // of solving, even by a rounding error, would fail here.
  EXPECT_EQ(PileHashInScene(true), PileHashInScene(false));
}

}  // namespace
}  // namespace paw
