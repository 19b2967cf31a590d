// The prefabs' physical kit: parts on the rig's layer, joints that turn about the pivot given
// in the rig's frame whatever the part's pose, capsules along the axis asked for, and a rig
// that really holds together in the physics world: a fixed part stays, a part on a
// character joint stays on its pivot, a sprung part follows its mover, a loose one falls.
#include "scenes/rig_builder.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/expect_vec.h"
#include "tests/support/physics_fixture.h"
#include "tests/support/scene_fixture.h"

namespace paw {
namespace {

// Every test sets up its fixture, makes a root on the "Enemy" layer with RigRoot and hands it to a
// RigBuilder, whose parts, pivots and movers are all given in the root's frame. The first three
// tests read the built components straight away, without a physics step. The last one builds a
// small rig, lets it settle, shifts the mover and simulates again, so it shows whether the joints
// hold under load and not just how they were filled in.
GameObject& RigRoot(Vec3 position, float yawDegrees) {
  GameObject& root = GameObject::Create("Rig");
  root.layer = LayerMask::NameToLayer("Enemy");
  root.transform().localPosition = position;
  root.transform().localRotation = Quat::AngleAxis(yawDegrees, Vec3::up());
  return root;
}

TEST(RigBuilder, EveryObjectOfTheRigTakesTheRootsLayer) {
  SceneFixture scene;
  GameObject& root = RigRoot({}, 0);
  // On layer 0 the comparison below could not tell a copied layer from one left at zero.
  ASSERT_GT(root.layer, 0);
  RigBuilder rig(root);
  GameObject& torso = rig.Part("Torso", {0, 0.5f, 0});
  GameObject& fur = rig.Attachment("Fur", torso, {0, 0.1f, 0});
  // A mover is driven by setting its transform, so it has to be kinematic and free of gravity, or
  // it would drift from where it was put.
  Rigidbody& mover = rig.AddMover("HeadMover", {0, 0.8f, 0.2f});
  for (GameObject* go : {&torso, &fur, &mover.gameObject()})
    EXPECT_EQ(go->layer, root.layer) << go->name;
  EXPECT_EQ(fur.transform().parent(), &torso.transform());
  // An attachment's position counts from its parent part: 0.5 + 0.1 = 0.6 above the root, which
  // stands unturned at the origin.
  ExpectNear(fur.transform().position(), {0, 0.6f, 0});
  EXPECT_TRUE(mover.isKinematic);
  EXPECT_FALSE(mover.useGravity);
}

TEST(RigBuilder, ACharacterJointTurnsAboutItsPivotInTheRigsFrameWhateverThePartsPose) {
  SceneFixture scene;
  // A turned and moved rig, as the opponent cat stands.
  GameObject& root = RigRoot({1, 0, 2}, 180);
  RigBuilder rig(root);
  Rigidbody& torso = rig.AddBody(rig.Part("Torso", {0, 0.55f, 0}), 3);
  const Vec3 pivot{0.12f, 0.45f, 0.24f};
  struct Case {
    const char* pose;
    Quat rotation;
    Vec3 scale;
  };
  // Scale matters because the anchor is kept in the part's own space. In the "scaled" case the
  // pivot lies 0.45 - 0.31 = 0.14 above the arm, and with a y scale of 0.5 the anchor must be 0.28
  // up to reach it.
  for (const Case& c : {Case{"unrotated", Quat::identity(), Vec3::one()},
                        Case{"turned", Quat::Euler(30, 90, 0), Vec3::one()},
                        Case{"scaled", Quat::identity(), {2, 0.5f, 1}},
                        Case{"turned and scaled", Quat::AngleAxis(45, {0, 0, 1}), {0.5f, 2, 1}}}) {
    GameObject& arm = rig.Part(c.pose, {0.12f, 0.31f, 0.24f});
    // The pose comes before the joint, since the anchor is worked out from it; turning or scaling
    // the arm afterwards would carry the anchor off the pivot.
    arm.transform().localRotation = c.rotation;
    arm.transform().localScale = c.scale;
    CharacterJoint& joint = rig.AddCharacterJoint(arm, torso, pivot,
                                                  {.axis = Vec3::forward(),
                                                   .swingAxis = Vec3::up(),
                                                   .twist = 20,
                                                   .swing1 = 110,
                                                   .swing2 = 25});
    SCOPED_TRACE(c.pose);
    // Both sides are world points: the half turn sends the pivot to (-0.12, 0.45, -0.24), and the
    // root's position moves that to (0.88, 0.45, 1.76).
    ExpectNear(arm.transform().TransformPoint(joint.anchor),
               root.transform().TransformPoint(pivot));
    EXPECT_EQ(joint.connectedBody.get(), &torso);
    EXPECT_EQ(joint.lowTwistLimit, -20);
    EXPECT_EQ(joint.highTwistLimit, 20);
    EXPECT_EQ(joint.swing1Limit, 110);
    EXPECT_EQ(joint.swing2Limit, 25);
    // Unlike the pivot, the axes are stored just as they were asked for, even on a turned part.
    ExpectNear(joint.axis, Vec3::forward());
    ExpectNear(joint.swingAxis, Vec3::up());
  }
}

TEST(RigBuilder, ACapsuleLiesAlongTheAxisAskedFor) {
  SceneFixture scene;
  RigBuilder rig(RigRoot({}, 0));
  struct Case {
    CapsuleAxis axis;
    Vec3 extents;
  };
  // Extents are half sizes and the height includes the round caps, so a height of 1 gives 0.5
  // along the chosen axis and the radius of 0.1 across it.
  for (const Case& c :
       {Case{CapsuleAxis::X, {0.5f, 0.1f, 0.1f}}, Case{CapsuleAxis::Y, {0.1f, 0.5f, 0.1f}},
        Case{CapsuleAxis::Z, {0.1f, 0.1f, 0.5f}}}) {
    CapsuleCollider& capsule = rig.AddCapsule(rig.Part("Limb", {}), 0.1f, 1.0f, c.axis);
    SCOPED_TRACE(static_cast<int>(c.axis));
    ExpectNear(capsule.bounds().extents, c.extents);
    EXPECT_FLOAT_EQ(capsule.radius, 0.1f);
    EXPECT_FLOAT_EQ(capsule.height, 1.0f);
  }
}

TEST(RigBuilder, ARigOfTheKitHoldsTogetherAndFollowsItsMoverInThePhysicsWorld) {
  PhysicsFixture scene;
  // An unturned root at the origin makes rig and world coordinates the same, so the checks at the
  // end can reuse the numbers the parts were built with.
  GameObject& root = RigRoot({}, 0);
  RigBuilder rig(root);
  GameObject& torso = rig.Part("Torso", {0, 1, 0});
  Rigidbody& torsoBody = rig.AddBody(torso, 3);
  rig.AddBox(torso, {0.3f, 0.3f, 0.6f});
  // No other body is named, so the torso is held to the world and carries the head.
  rig.AddFixedJoint(torso);

  // A head balanced on a neck: it may tip over within its limits, not leave its pivot.
  const Vec3 neck{0, 1.2f, 0.2f};
  GameObject& head = rig.Part("Head", {0, 1.35f, 0.2f});
  rig.AddBody(head, 0.5f);
  rig.AddSphere(head, 0.13f);
  CharacterJoint& neckJoint =
      rig.AddCharacterJoint(head, torsoBody, neck, {.twist = 30, .swing1 = 30, .swing2 = 30});

  GameObject& paw = rig.Part("Paw", {0.5f, 1, 0.5f});
  rig.AddBody(paw, 0.3f);
  rig.AddSphere(paw, 0.07f);
  // Starting the mover at the paw's own position leaves the spring nothing to pull until the mover
  // is shifted.
  Rigidbody& mover = rig.AddMover("PawMover", paw.transform().localPosition);
  rig.AddSpringJoint(paw, mover, 300, 9);

  GameObject& loose = rig.Part("Loose", {-1, 1, 0});
  rig.AddBody(loose, 1);
  rig.AddSphere(loose, 0.1f);

  scene.Simulate(0.5f);
  const Vec3 moved{0.5f, 1.3f, 0.9f};
  // The shift is 0.3 up and 0.4 forward, a distance of 0.5; the paw has to close it to within 0.05
  // during the next simulated stretch.
  mover.transform().SetPosition(moved);
  scene.Simulate(1);

  ExpectNear(torso.transform().position(), {0, 1, 0}, 0.01f);
  // The anchor is compared, not the head's centre, because the head may tip and its centre then
  // moves while the joint still holds.
  ExpectNear(head.transform().TransformPoint(neckJoint.anchor), neck, 0.02f);
  ExpectNear(mover.transform().position(), moved);
  EXPECT_LT(Distance(paw.transform().position(), moved), 0.05f) << "the paw follows its mover";
  EXPECT_LT(loose.transform().position().y, -3) << "a part without joints falls";
}

}  // namespace
}  // namespace paw
