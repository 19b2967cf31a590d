// The contact rules between an animal and a cat, both sides at once, with real colliders: an
// animal part and a cat part fly into each other once, and the table says who loses what.
#include "fighters/animal_collider.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "fighters/cat_collider.h"
#include "tests/support/physics_fixture.h"
#include "tests/support/recording_animation_player.h"
#include "tests/support/recording_haptics.h"

namespace paw {
namespace {

// One row of the contact table. The states and the attack window are set up before the parts meet,
// and the two losses are subtracted from a starting energy of 10 for the animal and 100 for the
// cat.
struct ContactCase {
  const char* name;
  const char* animalLayer;
  AnimalState animalState;
  float windowStart, windowEnd;
  bool catStriking;  // the touched cat part is the paw
  CatState catState;
  float animalLoss, catLoss;
};
void PrintTo(const ContactCase& c, std::ostream* os) {
  *os << c.name;
}

// Combines the table's parameter with the physics fixture, and swaps in a haptics recorder so that
// hits can be counted as well as costed.
class AnimalContactTest : public ::testing::TestWithParam<ContactCase>, public PhysicsFixture {
 protected:
  AnimalContactTest() {
    auto h = std::make_unique<RecordingHaptics>();
    // The pointer is taken before the move, since the service registry owns the recorder
    // afterwards.
    haptics = h.get();
    Services::Set<IHaptics>(std::move(h));
  }

  // Builds a sphere without gravity at height 1, so two parts sent along x stay on one line and
  // are sure to meet.
  Rigidbody& MakePart(const std::string& name, const char* layer, float x) {
    GameObject& part = GameObject::Create(name);
    part.layer = LayerMask::NameToLayer(layer);
    part.transform().localPosition = {x, 1, 0};
    part.AddComponent<SphereCollider>().radius = 0.1f;
    auto& body = part.AddComponent<Rigidbody>();
    body.useGravity = false;
    return body;
  }

  RecordingHaptics* haptics = nullptr;
};

TEST_P(AnimalContactTest, FirstContactCosts) {
  const ContactCase& c = GetParam();
  Animal& animal = GameObject::Create("Animal").AddComponent<Animal>();
  animal.energy = 10;
  // Differs from the single point an idle animal loses, so a cost charged by the wrong rule cannot
  // pass for the right one.
  animal.attackPower = 6;
  animal.attackStartTime = c.windowStart;
  animal.attackEndTime = c.windowEnd;
  Rigidbody& animalPart = MakePart("AnimalPart", c.animalLayer, -0.3f);
  animalPart.gameObject().AddComponent<AnimalCollider>().animal = animal;

  Cat& cat = GameObject::Create("Cat").AddComponent<Cat>();
  cat.energy = 100;
  Rigidbody& catPart = MakePart("CatPart", "Player", 0.3f);
  auto& receiver = catPart.gameObject().AddComponent<CatCollider>();
  receiver.cat = cat;
  receiver.isAttack = c.catStriking;

  // This animal has no attack states, so it does not start an attack by itself while the time
  // passes. The asserts below confirm that both sides begin from Normal.
  Simulate(1.1f);  // both past Ready
  ASSERT_EQ(animal.currentState, AnimalState::Normal);
  ASSERT_EQ(cat.currentState, CatState::Normal);
  // Normal is skipped because both are already in it.
  if (c.animalState != AnimalState::Normal) animal.SetState(c.animalState);
  if (c.catState != CatState::Normal) cat.SetState(c.catState);
  Step();  // the new states' routines are running, an open window is open
  // The centres are 0.6 apart and the radii 0.1 each, which leaves a gap of 0.4. At a closing
  // speed of 8 they touch after about 0.05 s, well inside the 0.3 s simulated and long before a
  // window starting at 0.9 s.
  animalPart.SetVelocity({4, 0, 0});
  catPart.SetVelocity({-4, 0, 0});
  Simulate(0.3f);

  EXPECT_FLOAT_EQ(animal.energy, 10 - c.animalLoss);
  EXPECT_FLOAT_EQ(cat.energy, 100 - c.catLoss);
  // Each comparison counts as 0 or 1, so the sum is the number of sides that lost energy.
  EXPECT_EQ(haptics->Count(HapticPattern::SoftImpact), (c.animalLoss > 0) + (c.catLoss > 0))
      << "one buzz per hit taken";
}

constexpr AnimalState kNormal = AnimalState::Normal, kAttack = AnimalState::Attack;
constexpr bool kPaw = true, kBody = false;
constexpr CatState kCatNormal = CatState::Normal;

// The rows vary one condition at a time. In an open window the cat pays attackPower and the animal
// nothing, whether paw or body was touched. An attack outside its window costs neither side, and
// neither does a contact between parts on the same layer, even with the window open.
INSTANTIATE_TEST_SUITE_P(
    Rules, AnimalContactTest,
    ::testing::Values(
        ContactCase{"IdleAnimalLosesOne", "Animal", kNormal, 0.1f, 0.3f, kBody, kCatNormal, 1, 0},
        ContactCase{"IdleAnimalLosesOneToThePaw", "Animal", kNormal, 0.1f, 0.3f, kPaw, kCatNormal,
                    1, 0},
        ContactCase{"OpenWindowHurtsTheCat", "Animal", kAttack, 0, 0.9f, kBody, kCatNormal, 0, 6},
        ContactCase{"OpenWindowHurtsThePaw", "Animal", kAttack, 0, 0.9f, kPaw, kCatNormal, 0, 6},
        ContactCase{"OpenWindowHurtsACatGettingReady", "Animal", kAttack, 0, 0.9f, kBody,
                    CatState::Ready, 0, 6},
        ContactCase{"OpenWindowSparesADeadCat", "Animal", kAttack, 0, 0.9f, kBody, CatState::Dead,
                    0, 0},
        ContactCase{"AttackBeforeItsWindow", "Animal", kAttack, 0.9f, 0.95f, kBody, kCatNormal, 0,
                    0},
        ContactCase{"AttackWithAWindowEndingBeforeItStarts", "Animal", kAttack, 0.05f, 0.01f, kBody,
                    kCatNormal, 0, 0},
        ContactCase{"AnimalGettingReady", "Animal", AnimalState::Ready, 0.1f, 0.3f, kBody,
                    kCatNormal, 0, 0},
        ContactCase{"DeadAnimal", "Animal", AnimalState::Dead, 0.1f, 0.3f, kBody, kCatNormal, 0, 0},
        ContactCase{"WinningAnimal", "Animal", AnimalState::Win, 0.1f, 0.3f, kBody, kCatNormal, 0,
                    0},
        ContactCase{"SameLayerIdle", "Player", kNormal, 0.1f, 0.3f, kBody, kCatNormal, 0, 0},
        ContactCase{"SameLayerOpenWindow", "Player", kAttack, 0, 0.9f, kBody, kCatNormal, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The scene's way in (an animation event, say): an attack only from Normal. One entered with
// no attack states to pick from plays nothing and still opens its window.
TEST(AnimalColliderAttack, StartsAnAttackOnlyFromNormal) {
  SceneFixture scene;
  scene.SetFrameDelta(0.02);
  Animal& animal = scene.Spawn<Animal>("Animal");
  auto& player = animal.gameObject().AddComponent<RecordingAnimationPlayer>();
  animal.animator = player;
  AnimalCollider& part = scene.Spawn<AnimalCollider>("AnimalPart");
  part.animal = animal;
  // Normal comes last on purpose: it is the one state that lets the attack through, so the animal
  // is left attacking for the checks after the loop.
  for (AnimalState state : {AnimalState::Ready, AnimalState::Attack, AnimalState::Dead,
                            AnimalState::Win, AnimalState::Normal}) {
    animal.SetState(state);
    scene.Step(2);
    part.Attack();
    EXPECT_EQ(animal.currentState, state == AnimalState::Normal ? AnimalState::Attack : state)
        << Animal::StateName(state);
  }
  // Entering Attack restarts the state clock, and no step has run since.
  EXPECT_EQ(animal.stateTime, 0);
  bool opened = false;
  // Twenty frames of 0.02 s are 0.4 s, less than the second an attack lasts, so the animal must
  // still be in Attack afterwards.
  for (int i = 0; i < 20; ++i) {
    scene.Step();
    // Latched, because the window may have closed again by the last frame.
    opened = opened || animal.isAttackTime;
  }
  EXPECT_TRUE(opened);
  EXPECT_EQ(animal.currentState, AnimalState::Attack);
  // The Win pass of the loop issued a fade. With that taken out, anything left would be an attack
  // animation.
  std::erase_if(player.calls,
                [](const std::string& call) { return call.starts_with("CrossFade"); });
  EXPECT_TRUE(player.calls.empty()) << "no attack state to play";
}

}  // namespace
}  // namespace paw
