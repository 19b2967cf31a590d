// The cat: its strike against physics time, what may trigger a strike, the opponent's odds,
// recolouring, and what death releases in a real rig.
#include "fighters/cat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "scenes/cat_rig.h"
#include "tests/support/physics_fixture.h"
#include "tests/support/recording_haptics.h"
#include "tests/support/scene_fixture.h"

namespace paw {
namespace {

// A cat with plain objects for movers and targets, stepped one physics step per frame.
class CatTest : public ::testing::Test {
 protected:
  CatTest() {
    scene.SetFrameDelta(0.02);
    auto haptics = std::make_unique<RecordingHaptics>();
    // The raw pointer is taken before the move, after which the local unique_ptr is empty and
    // Services owns the object.
    this->haptics = haptics.get();
    Services::Set<IHaptics>(std::move(haptics));
    GameObject& root = GameObject::Create("Cat");
    cat = &root.AddComponent<Cat>();
    auto place = [](const char* name, Vec3 at) {
      GameObject& go = GameObject::Create(name);
      go.transform().localPosition = at;
      return Ref<GameObject>(&go);
    };
    // Both movers start exactly at their back positions, so a strike begins from rest. The hand
    // has 2 units to travel along z, the head 1.
    cat->headMover = place("HeadMover", {0, 1, 0});
    cat->handMover = place("HandMover", {0, 0, 0});
    cat->headBackPos = place("HeadBackPos", {0, 1, 0});
    cat->headForwardPos = place("HeadForwardPos", {0, 1, 1});
    cat->backHandPos = place("BackHandPos", {0, 0, 0});
    cat->forwardHandPos = place("ForwardHandPos", {0, 0, 2});
    cat->headMoveSpeed = 5;
    cat->handBackSpeed = 20;
  }
  // Only fills in the input of the coming frame; nothing happens until the next Step.
  void Press() { scene.runtime().nextInput().pointerDown = true; }
  void StepUntilNormal() {
    // The limit of 50 frames keeps a cat that never gets to Normal from hanging the test. It is
    // one second at the default frame length.
    for (int i = 0; i < 50 && cat->currentState != CatState::Normal; ++i)
      scene.Step();
    ASSERT_EQ(cat->currentState, CatState::Normal);
  }
  float HandZ() const { return cat->handMover->transform().position().z; }

  SceneFixture scene;
  Cat* cat = nullptr;
  RecordingHaptics* haptics = nullptr;
};

TEST_F(CatTest, GetsReadyForALittleMoreThanATenthOfASecond) {
  scene.Step();
  // Holds the clock as last seen in Ready, since the state has already changed when the loop ends.
  float lastReady = 0;
  while (cat->currentState == CatState::Ready) {
    lastReady = cat->stateTime;
    scene.Step();
  }
  EXPECT_EQ(cat->currentState, CatState::Normal);
  // It left Ready in the frame whose clock first passed 0.1 s.
  EXPECT_LE(lastReady, 0.1f + 1e-5f);
  // Together the two checks pin the change to a single step: a last reading of 0.10 passes because
  // 0.12 is past the limit, while 0.06 fails because 0.08 is not.
  EXPECT_GT(lastReady + 0.02f, 0.1f);
}

TEST_F(CatTest, StrikeSwingsOutUntil015ThenBackAndIsOverAt018) {
  StepUntilNormal();
  Press();
  scene.Step();
  ASSERT_EQ(cat->currentState, CatState::Attack);
  EXPECT_NEAR(cat->stateTime, 0.02f, 1e-5f) << "the trigger step's clock counts";
  float outwards = 0, back = 0;
  float last = HandZ();
  float farthest = last;
  float lastTime = cat->stateTime;
  while (cat->currentState == CatState::Attack) {
    scene.Step();
    // The step that ends the strike is left out, so its movement counts neither as out nor as
    // back.
    if (cat->currentState != CatState::Attack) break;
    const float moved = HandZ() - last;
    // The routine ran with the clock as it is now.
    if (cat->stateTime < 0.15f) {
      EXPECT_GT(moved, 0) << "out at " << cat->stateTime;
      outwards += 0.02f;
    } else {
      EXPECT_LT(moved, 0) << "back at " << cat->stateTime;
      back += 0.02f;
    }
    last = HandZ();
    farthest = std::max(farthest, last);
    lastTime = cat->stateTime;
  }
  EXPECT_EQ(cat->currentState, CatState::Normal);
  EXPECT_GE(lastTime + 0.02f, 0.18f - 1e-5f);
  // The trigger step used up 0.02, so the clock reads 0.04 to 0.14 on the way out: six steps, or
  // 0.12 s. Only 0.16 is left for the way back. The tolerance allows one step either way.
  EXPECT_NEAR(outwards, 0.12f, 0.021f);
  EXPECT_NEAR(back, 0.02f, 0.021f);
  // The paw need not reach the forward target at z = 2, as time and not distance turns it round.
  EXPECT_GT(farthest, 0.8f) << "the paw got well out";
  EXPECT_LT(last, farthest) << "and came back";
}

TEST_F(CatTest, PressStrikesOnlyFromNormal) {
  scene.Step();
  Press();
  scene.Step();
  EXPECT_EQ(cat->currentState, CatState::Ready) << "ignored while getting ready";
  StepUntilNormal();
  Press();
  scene.Step();
  ASSERT_EQ(cat->currentState, CatState::Attack);
  // Two more steps put the strike in its middle, with the clock near 0.06. A restart would drop it
  // to about 0.02, below t.
  scene.Step(2);
  const float t = cat->stateTime;
  Press();
  scene.Step();
  EXPECT_EQ(cat->currentState, CatState::Attack);
  EXPECT_GT(cat->stateTime, t) << "a press in Attack does not restart the strike";
  // Death is set directly here, so this covers only the press being ignored, not how a cat dies.
  cat->SetState(CatState::Dead);
  scene.Step();
  Press();
  scene.Step();
  EXPECT_EQ(cat->currentState, CatState::Dead);
}

TEST_F(CatTest, APressInAFrameWithoutAPhysicsStepStrikesAtTheNextStep) {
  StepUntilNormal();
  scene.SetFrameDelta(0.01);  // a step every other frame
  scene.Step();
  // Lines up the phase: frames of half a step alternate between one physics step and none, so
  // after a frame with a step the next has none. The asserts check this before the result is
  // trusted.
  if (scene.runtime().lastFixedSteps() == 0) scene.Step();
  ASSERT_EQ(scene.runtime().lastFixedSteps(), 1);
  Press();
  scene.Step();
  ASSERT_EQ(scene.runtime().lastFixedSteps(), 0);
  EXPECT_EQ(cat->currentState, CatState::Normal);
  // No new press is made for this frame, so the strike can only come from the earlier one being
  // kept until a physics step ran.
  scene.Step();
  EXPECT_EQ(scene.runtime().lastFixedSteps(), 1);
  EXPECT_EQ(cat->currentState, CatState::Attack);
}

TEST_F(CatTest, FortyWellSpacedTapsGiveFortyStrikesAtAnyFrameRate) {
  // With steps of 0.02 s, a frame at 30 fps can hold two steps, while at 144 fps most frames hold
  // none. A press must be neither lost nor used twice in either case.
  for (const int fps : {30, 60, 100, 144}) {
    SCOPED_TRACE(fps);
    scene.SetFrameDelta(1.0 / fps);
    StepUntilNormal();
    // About half a second apart, time for a strike (0.18 s) and more; one frame more than
    // that, so the taps fall on every phase of the steps against the frames.
    const int spacing = fps / 2 + 1;
    int strikes = 0;
    bool striking = false;
    // Presses fall on frame 0 and on each multiple of the spacing, 40 in all, and the last one
    // still has a full spacing to play out.
    for (int frame = 0; frame < 40 * spacing; ++frame) {
      if (frame % spacing == 0) Press();
      scene.Step();
      const bool now = cat->currentState == CatState::Attack;
      // Counts only the change into Attack, since one strike is seen over several frames.
      if (now && !striking) ++strikes;
      striking = now;
    }
    EXPECT_EQ(strikes, 40);
    scene.Simulate(0.5f);
  }
}

TEST_F(CatTest, OpponentWithOddsOfOneStrikesAtItsFirstStepInNormal) {
  cat->isPlayer = false;
  // With both bounds at 1 the draw has a single possible result, so the test does not depend on
  // the random state.
  cat->minAttackRand = 1;
  cat->maxAttackRand = 1;
  StepUntilNormal();
  scene.Step();
  EXPECT_EQ(cat->currentState, CatState::Attack);
}

TEST_F(CatTest, SelectColorRecoloursBodyFurAndTheEyesSecondSlot) {
  // Each call makes a separate object. The checks below compare the pointers, so the names play no
  // part in them.
  auto material = [](const char* name) {
    auto m = std::make_shared<Material>();
    m->name = name;
    return m;
  };
  cat->bodyMaterials = {material("Body0"), material("Body1")};
  cat->furMaterials = {material("Fur0"), material("Fur1")};
  cat->eyeMaterials = {material("Eye0"), material("Eye1")};
  auto renderer = [](const char* name, std::vector<std::shared_ptr<Material>> slots) {
    auto& r = GameObject::Create(name).AddComponent<SkinnedMeshRenderer>();
    r.sharedMaterials.assign(slots.begin(), slots.end());
    return Ref<SkinnedMeshRenderer>(&r);
  };
  auto white = material("White"), old = material("Old");
  cat->catBodys = {renderer("Body", {old})};
  cat->catFurs = {renderer("Fur", {old})};
  // The first eye must keep White in slot 0 and change only slot 1. The other has no second slot
  // and must stay as it is, neither recoloured nor given one.
  cat->catEyes = {renderer("TwoSlotEye", {white, old}), renderer("OneSlotEye", {old})};
  cat->SelectColor(1);
  EXPECT_EQ(cat->catBodys[0]->sharedMaterial(), cat->bodyMaterials[1]);
  EXPECT_EQ(cat->catFurs[0]->sharedMaterial(), cat->furMaterials[1]);
  EXPECT_EQ(cat->catEyes[0]->sharedMaterials,
            (ObjectVector<std::shared_ptr<Material>>{white, cat->eyeMaterials[1]}));
  EXPECT_EQ(cat->catEyes[1]->sharedMaterials, (ObjectVector<std::shared_ptr<Material>>{old}));
}

// Death in the real rig: the fixed joint and the springs get thresholds of 0 and break in
// the next step; the character joints are left as they were.
TEST(CatDeath, ReleasesFixedAndSpringJointsAndLeavesCharacterJoints) {
  PhysicsFixture scene;
  Services::Set<IHaptics>(std::make_unique<RecordingHaptics>());
  DeclareCatRigSettings();
  scene.SpawnFloor();
  Cat& cat = BuildCatRig({.name = "EnemyCat", .side = CatSide::Opponent, .layer = "Enemy"});
  // Odds this long make a strike all but impossible, so the cat should still be in Normal after
  // the half second below.
  cat.minAttackRand = cat.maxAttackRand = 1000000;
  std::vector<std::string> broken;
  // Added before the rig has run at all, so a joint that breaks while the cat is alive is recorded
  // too and fails the check below.
  scene.physics().AddJointBreakListener([&](const Joint& j) {
    broken.push_back(j.gameObject().name + "." + std::string(j.TypeName()));
  });
  scene.Simulate(0.5f);
  ASSERT_EQ(cat.currentState, CatState::Normal);
  ASSERT_TRUE(broken.empty()) << "the rig holds together while alive";
  // Collected while the cat is alive, to compare the same joints after its death.
  std::vector<CharacterJoint*> characterJoints =
      cat.gameObject().GetComponentsInChildren<CharacterJoint>();
  ASSERT_FALSE(characterJoints.empty());

  // One point of energy left means that a single hit kills.
  cat.energy = 1;
  cat.Attacked(Collision{});
  EXPECT_EQ(cat.currentState, CatState::Dead);
  // With physics out of the loop the scripts still run, but no joint can break. The zero
  // thresholds can then be read while the joints exist.
  scene.runtime().RemoveSubsystem(scene.physics());  // hold the next step back
  scene.Step();
  auto& haptics = static_cast<RecordingHaptics&>(*Services::Find<IHaptics>());
  // The order matters: the hit is felt first, then the death.
  EXPECT_EQ(haptics.played,
            (std::vector<HapticPattern>{HapticPattern::SoftImpact, HapticPattern::Success}));
  for (auto& j : cat.fixedJoints) {
    // A Ref to a joint that is gone tests false, so this must come before the thresholds are read.
    ASSERT_TRUE(j);
    EXPECT_EQ(j->breakForce, 0);
    EXPECT_EQ(j->breakTorque, 0);
  }
  for (auto& j : cat.springJoints) {
    ASSERT_TRUE(j);
    EXPECT_EQ(j->breakForce, 0);
    EXPECT_EQ(j->breakTorque, 0);
  }
  for (CharacterJoint* j : characterJoints) {
    // An infinite threshold means that no load breaks the joint.
    EXPECT_TRUE(std::isinf(j->breakForce));
    EXPECT_TRUE(std::isinf(j->breakTorque));
  }
  scene.runtime().AddSubsystem(scene.physics());
  scene.Simulate(1);
  // The stand, the legs and tail that come off, and the two springs.
  EXPECT_EQ(broken,
            (std::vector<std::string>{"Torso.FixedJoint", "FrontLegL.FixedJoint",
                                      "HindLegL.FixedJoint", "HindLegR.FixedJoint",
                                      "Tail.FixedJoint", "Head.SpringJoint", "PawR.SpringJoint"}));
  // Looks the joints up again and uses only the size of the old list, so no earlier pointer is
  // followed after the break.
  EXPECT_EQ(cat.gameObject().GetComponentsInChildren<CharacterJoint>().size(),
            characterJoints.size());
  EXPECT_LT(cat.transform().Find("Torso")->position().y, 0.4f) << "the body fell";
}

}  // namespace
}  // namespace paw
