// The hit rules of a cat's body parts, with real colliders: two parts of two cats fly into
// each other once, and the table says who loses what.
#include "fighters/cat_collider.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/support/physics_fixture.h"
#include "tests/support/recording_haptics.h"

namespace paw {
namespace {

// Stands in for an opponent whose parts hit with a power of their own (the animal in its
// attack window, a ball): on contact it calls the powered overload on the touched cat.
class PoweredHitter : public Behaviour<PoweredHitter> {
 public:
  float power = 7;
  // Looks for the receiver only on the object that was hit, not on its parents, and goes straight
  // to that cat's powered overload. The receiver's own isAttack flag is not consulted on this
  // path.
  void OnCollisionEnter(const Collision& c) override {
    if (auto* receiver = c.gameObject->GetComponent<CatCollider>())
      receiver->cat->Attacked(c, power);
  }
};

// What one cat brings to the contact. The layer, isAttack and powered settings go into its part
// when it is built; state and energy are applied only after both cats have left Ready, just before
// the parts are launched.
struct Side {
  const char* layer;
  bool isAttack;
  CatState state;
  float energy;
  bool powered;  // the part also hits with a power of 7
};

// One row of the rules table: a flies in from the left and b from the right. Only b's death is
// checked, so a row that is about dying has to put the victim in b.
struct HitCase {
  const char* name;
  Side a, b;
  float expectedA, expectedB;  // energies after the contact
  bool bDead;
};
void PrintTo(const HitCase& c, std::ostream* os) {
  *os << c.name;
}

// One-letter names keep the rows of the table readable; N is also the state the cats reach by
// themselves, so the test sets no state for it.
constexpr CatState N = CatState::Normal;
constexpr bool kAlive = false, kDead = true;
constexpr CatState R = CatState::Ready;
constexpr CatState D = CatState::Dead;

class CatColliderTest : public ::testing::TestWithParam<HitCase>, public PhysicsFixture {
 protected:
  // The raw pointer is taken before the move because the service registry then owns the recorder;
  // the test reads its counts through this pointer.
  CatColliderTest() {
    auto h = std::make_unique<RecordingHaptics>();
    haptics = h.get();
    Services::Set<IHaptics>(std::move(h));
  }

  // Builds a cat whose part is a separate object, not a child, so the part's CatCollider is the
  // link back to the cat. The body is left at rest and its launch speed is only noted, which keeps
  // the two apart while the test prepares their states.
  Cat& MakeCat(const std::string& name, const Side& side, float x, float towards) {
    GameObject& root = GameObject::Create(name);
    Cat& cat = root.AddComponent<Cat>();
    GameObject& part = GameObject::Create(name + "Part");
    part.layer = LayerMask::NameToLayer(side.layer);
    part.transform().localPosition = {x, 1, 0};
    part.AddComponent<SphereCollider>().radius = 0.1f;
    auto& rb = part.AddComponent<Rigidbody>();
    // Without this the parts would fall during the wait before launch and no longer be held at
    // their starting height.
    rb.useGravity = false;
    auto& receiver = part.AddComponent<CatCollider>();
    receiver.cat = Ref<Cat>(&cat);
    receiver.isAttack = side.isAttack;
    if (side.powered) part.AddComponent<PoweredHitter>();
    // The two lists are filled together, so an index names the same part in both; the launch loop
    // relies on it.
    parts.push_back(&rb);
    speeds.push_back(towards);
    return cat;
  }

  RecordingHaptics* haptics = nullptr;
  std::vector<Rigidbody*> parts;
  std::vector<float> speeds;
};

// Each row runs in three stages: wait until both cats are Normal, set the row's energy and state,
// then launch the parts and compare what is left.
TEST_P(CatColliderTest, FirstContactCosts) {
  const HitCase& c = GetParam();
  Cat& a = MakeCat("A", c.a, -0.3f, 4);
  Cat& b = MakeCat("B", c.b, 0.3f, -4);
  Simulate(0.2f);  // both cats past Ready
  ASSERT_EQ(a.currentState, N);
  // The pairs hold pointers to the cats, so these writes reach the real objects. State is set this
  // late because a cat put in Ready leaves it by itself after about 0.1 s. The surfaces are 0.6 -
  // 2 x 0.1 = 0.4 m apart and close at 8 m/s, so they meet after about 0.05 s, still inside Ready.
  for (auto [cat, side] : {std::pair{&a, c.a}, std::pair{&b, c.b}}) {
    cat->energy = side.energy;
    if (side.state != N) cat->SetState(side.state);
  }
  for (size_t i = 0; i < parts.size(); ++i)
    parts[i]->SetVelocity({speeds[i], 0, 0});
  // Far longer than the 0.05 s or so needed to meet, so the contact and its results are complete
  // before the checks.
  Simulate(0.3f);

  EXPECT_FLOAT_EQ(a.energy, c.expectedA);
  EXPECT_FLOAT_EQ(b.energy, c.expectedB);
  EXPECT_EQ(b.currentState == CatState::Dead, c.bDead);
  // Each comparison adds 0 or 1, so this counts cats that lost energy, not points lost. A 7-point
  // hit must buzz once, and a cat that ignored its hit must not buzz at all.
  const int losses = (a.energy != c.a.energy) + (b.energy != c.b.energy);
  EXPECT_EQ(haptics->Count(HapticPattern::SoftImpact), losses) << "one buzz per hit taken";
}

// Losses combine two sources: 1 point from the plain contact rule and 7 from a powered part. In
// ReadyTakesPoweredHits the 1 point is ignored and 10 - 7 = 3 remains; in KillingHitIsNotClamped 2
// - 7 = -5, where a further point would show as -6. DeadTakesNothing also shows that a dead cat's
// part still costs the other cat its 1 point.
INSTANTIATE_TEST_SUITE_P(Rules, CatColliderTest,
                         ::testing::Values(HitCase{"SameLayerIgnored",
                                                   {"Player", false, N, 10, false},
                                                   {"Player", false, N, 10, false},
                                                   10,
                                                   10,
                                                   kAlive},
                                           HitCase{"TwoPlainPartsBothLose",
                                                   {"Player", false, N, 10, false},
                                                   {"Enemy", false, N, 10, false},
                                                   9,
                                                   9,
                                                   kAlive},
                                           HitCase{"StrikingPartNeverHurt",
                                                   {"Player", true, N, 10, false},
                                                   {"Enemy", false, N, 10, false},
                                                   10,
                                                   9,
                                                   kAlive},
                                           HitCase{"TwoStrikingPartsNoLoss",
                                                   {"Player", true, N, 10, false},
                                                   {"Enemy", true, N, 10, false},
                                                   10,
                                                   10,
                                                   kAlive},
                                           HitCase{"ReadyIgnoresOnePointHits",
                                                   {"Player", false, N, 10, false},
                                                   {"Enemy", false, R, 10, false},
                                                   9,
                                                   10,
                                                   kAlive},
                                           HitCase{"ReadyTakesPoweredHits",
                                                   {"Player", true, N, 10, true},
                                                   {"Enemy", false, R, 10, false},
                                                   10,
                                                   3,
                                                   kAlive},
                                           HitCase{"DeadTakesNothing",
                                                   {"Player", false, N, 10, true},
                                                   {"Enemy", false, D, 10, false},
                                                   9,
                                                   10,
                                                   kDead},
                                           // The powered hit kills; the 1-point hit of the same
                                           // contact then finds a dead cat.
                                           HitCase{"KillingHitIsNotClamped",
                                                   {"Player", true, N, 10, true},
                                                   {"Enemy", false, N, 2, false},
                                                   10,
                                                   -5,
                                                   kDead}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace paw
