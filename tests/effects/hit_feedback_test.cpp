// Hit feedback with real bodies: two cats' parts fly into each other and the table says who
// was hurt; only a hurt cat's touched part flashes and puffs, a big loss shakes the picture,
// and each effect dies away on its own. The energy bar's smooth drain and trailing segment.
#include "effects/hit_feedback.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "effects/camera_shake.h"
#include "effects/energy_bar_trail.h"
#include "effects/hit_marker.h"
#include "effects/hit_puffs.h"
#include "fighters/cat.h"
#include "fighters/cat_collider.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "tests/support/physics_fixture.h"
#include "tests/support/recording_haptics.h"

namespace paw {
namespace {

// Which layer a part is put on and whether its CatCollider counts as an attacking one; Make turns
// both into a built fighter.
struct Side {
  const char* layer;
  bool isAttack;
};

// The two flags serve three checks: the marker's state, the overlay's opacity and, added together,
// the number of puffs in the air.
struct FeedbackCase {
  const char* name;
  Side a, b;
  bool aFlashes, bFlashes;
};

/// Two cats with one part each, the puffs and the shake.
class FeedbackScene : public PhysicsFixture {
 protected:
  FeedbackScene() {
    Services::Set<IHaptics>(std::make_unique<RecordingHaptics>());
    puffs = &Spawn<HitPuffs>("HitPuffs");
    // Three puffs are built up front. No case expects more than two at once, so a puff can be
    // shown without creating an object.
    puffs->Build(3, MeshBuilder::Icosphere(0.5f, 1));
    camera = &Spawn<Camera>("Camera");
    shake = &Spawn<CameraShake>("CameraShake");
    shake->cameras.emplace_back(camera);
  }

  // Plain pointers to components that belong to the scene's objects; they own nothing and are good
  // only while those objects live.
  struct Fighter {
    Cat* cat;
    HitMarker* marker;
    MeshRenderer* look;
    Rigidbody* body;
    HitFeedback* feedback;
  };

  // Builds two separate objects. The root carries the Cat and the HitFeedback, the part carries
  // the body, collider, look and marker. The part is not a child of the root: only receiver.cat
  // and feedback.parts tie them together, so both links must be set.
  Fighter Make(const std::string& name, const Side& side, float x) {
    GameObject& root = GameObject::Create(name);
    Cat& cat = root.AddComponent<Cat>();
    // Collide watches for a change from exactly 10 and the shake test expects 9 after a hit, so a
    // new starting value must be changed there as well.
    cat.energy = 10;
    GameObject& part = GameObject::Create(name + "Part");
    part.layer = LayerMask::NameToLayer(side.layer);
    part.transform().localPosition = {x, 1, 0};
    part.AddComponent<SphereCollider>().radius = 0.1f;
    auto& body = part.AddComponent<Rigidbody>();
    // Keeps the part at height 1 while Collide waits before the push.
    body.useGravity = false;
    auto& receiver = part.AddComponent<CatCollider>();
    receiver.cat = Ref<Cat>(&cat);
    receiver.isAttack = side.isAttack;
    part.AddComponent<MeshFilter>().sharedMesh = MeshBuilder::Icosphere(0.1f, 1);
    auto& look = part.AddComponent<MeshRenderer>();
    auto& marker = part.AddComponent<HitMarker>();
    auto& feedback = root.AddComponent<HitFeedback>();
    feedback.parts.emplace_back(&marker);
    feedback.puffs = *puffs;
    feedback.shake = *shake;
    const Ref<Cat> watched(&cat);
    // The Ref is captured rather than the cat itself, so the reading falls to 0 once the cat is
    // gone.
    feedback.energy = [watched] { return watched ? watched->energy : 0.0f; };
    return {&cat, &marker, &look, &body, &feedback};
  }

  /// The two parts fly into each other, up to the frame in which one of them loses energy.
  void Collide(Fighter& a, Fighter& b) {
    Simulate(0.2f);  // both cats past Ready
    a.body->SetVelocity({4, 0, 0});
    b.body->SetVelocity({-4, 0, 0});
    // Stopping at the first loss lets the caller look while the flash is still fresh. Parts of
    // radius 0.1 at x -0.3 and 0.3 leave a gap of 0.4, closed at a speed of 8 in about 0.05 s.
    // Where nobody is hurt, the limit of 20 steps ends the loop.
    for (int i = 0; i < 20 && a.cat->energy == 10 && b.cat->energy == 10; ++i)
      Step();
  }

  HitPuffs* puffs = nullptr;
  Camera* camera = nullptr;
  CameraShake* shake = nullptr;
};

class HitFeedbackTest : public ::testing::TestWithParam<FeedbackCase>, public FeedbackScene {};

TEST_P(HitFeedbackTest, OnlyAHurtFightersTouchedPartFlashesAndPuffs) {
  const FeedbackCase& c = GetParam();
  Fighter a = Make("A", c.a, -0.3f);
  Fighter b = Make("B", c.b, 0.3f);
  // Counted once both fighters exist, so that only objects made during the collision could change
  // it.
  const size_t objects = runtime().objectCount();
  Collide(a, b);
  EXPECT_EQ(a.marker->flashing(), c.aFlashes);
  EXPECT_EQ(b.marker->flashing(), c.bFlashes);
  // The marker's flag alone would not show that the flash reaches the renderer, so the overlay's
  // opacity is checked too.
  EXPECT_EQ(a.look->overlayColor.a > 0.3f, c.aFlashes);
  EXPECT_EQ(b.look->overlayColor.a > 0.3f, c.bFlashes);
  EXPECT_EQ(puffs->active(), int{c.aFlashes} + int{c.bFlashes});
  EXPECT_EQ(runtime().objectCount(), objects) << "a puff makes nothing new";
  // Everything dies away by itself.
  Simulate(0.6f);
  EXPECT_FALSE(a.marker->flashing());
  EXPECT_FALSE(b.marker->flashing());
  EXPECT_EQ(a.look->overlayColor.a, 0);
  EXPECT_EQ(b.look->overlayColor.a, 0);
  EXPECT_EQ(puffs->active(), 0);
}

// Two body parts on opposing layers hurt each other; making A's part an attack spares A; a shared
// layer spares both. The expected puffs are 2, 1 and 0.
INSTANTIATE_TEST_SUITE_P(
    Contacts, HitFeedbackTest,
    ::testing::Values(
        FeedbackCase{"BothHurt", {"Player", false}, {"Enemy", false}, true, true},
        FeedbackCase{"TheStrikerIsNotHurt", {"Player", true}, {"Enemy", false}, false, true},
        FeedbackCase{"FriendsDoNotHurt", {"Player", false}, {"Player", false}, false, false}),
    [](const ::testing::TestParamInfo<FeedbackCase>& info) { return info.param.name; });

struct ShakeCase {
  float hardDrop;
  bool shakes;
};

class HitFeedbackShake : public ::testing::TestWithParam<ShakeCase>, public FeedbackScene {};

TEST_P(HitFeedbackShake, ALossOfHardDropOrMoreShakesThePictureAndTheShakeDiesAway) {
  Fighter a = Make("A", {"Player", true}, -0.3f);
  Fighter b = Make("B", {"Enemy", false}, 0.3f);
  // Set on B, whose energy falls: A's part is the attacking one, so A's own threshold plays no
  // role here.
  b.feedback->hardDrop = GetParam().hardDrop;
  Collide(a, b);
  // The shake checks below compare hardDrop with a loss of exactly one, so the test stops here if
  // the loss differs.
  ASSERT_EQ(b.cat->energy, 9) << "one point lost";
  EXPECT_EQ(shake->strength() > 0, GetParam().shakes);
  Step();
  // Either axis may happen to be zero during a shake, so one moved axis is enough; without a shake
  // both must be exactly zero.
  EXPECT_EQ(camera->shakeOffset.x != 0 || camera->shakeOffset.y != 0, GetParam().shakes);
  Simulate(0.5f);
  EXPECT_EQ(shake->strength(), 0);
}

// The loss is 10 - 9 = 1. A hardDrop of 1 is met exactly and shakes, which pins the limit as
// inclusive; 2 is not reached.
INSTANTIATE_TEST_SUITE_P(Losses, HitFeedbackShake,
                         ::testing::Values(ShakeCase{1, true}, ShakeCase{2, false}));

TEST(CameraShakeTest, AKickMovesOnlyTheDrawnPictureAndFadesToNothing) {
  SceneFixture scene;
  auto& camera = scene.Spawn<Camera>("Camera");
  camera.transform().localPosition = {1, 2, 3};
  auto& shake = scene.Spawn<CameraShake>("Shake");
  scene.Step();  // finds the camera
  shake.Kick();
  float largest = 0;
  // The largest offset over several frames is kept, since a single frame may fall close to zero.
  for (int i = 0; i < 6; ++i) {
    scene.Step();
    largest = std::max(largest, std::abs(camera.shakeOffset.x) + std::abs(camera.shakeOffset.y));
  }
  EXPECT_GT(largest, 0.002f);
  // The sum of both axes is measured, so the limit is twice the amplitude, one for each axis.
  EXPECT_LT(largest, 2 * shake.amplitude);
  EXPECT_EQ(camera.transform().position().x, 1) << "the camera itself stays";
  scene.Simulate(shake.duration);
  EXPECT_EQ(camera.shakeOffset.x, 0);
  EXPECT_EQ(camera.shakeOffset.y, 0);
}

TEST(EnergyBarTrailTest, TheFillEasesDownTheTrailWaitsThenFollowsAndAGainShowsAtOnce) {
  SceneFixture scene;
  // Fixes the frame length so that steps can be read as time: two steps are 0.1 s, eight are 0.4
  // s.
  scene.SetFrameDelta(0.05);
  auto& canvas = scene.Spawn<Canvas>("Canvas");
  auto bar = [&](const char* name) -> Slider& {
    return GameObject::Create(name, &canvas.transform()).AddComponent<Slider>();
  };
  Slider& energy = bar("Energy");
  // With a maximum of 20, the values 20, 10 and 16 used below read as 1, 0.5 and 0.8 of the bar.
  energy.maxValue = 20;
  energy.SetValue(20);
  auto& trail = energy.gameObject().AddComponent<EnergyBarTrail>();
  trail.source = energy;
  trail.fill = bar("Fill");
  trail.trail = bar("Trail");
  scene.Step();
  EXPECT_FLOAT_EQ(trail.shownFill(), 1);

  energy.SetValue(10);  // half the energy lost at once
  scene.Step(2);
  EXPECT_GT(trail.shownFill(), 0.5f) << "it eases, not jumps";
  EXPECT_LT(trail.shownFill(), 0.9f);
  EXPECT_FLOAT_EQ(trail.shownTrail(), 1) << "the lost energy still shows behind";
  // The eased value must also reach the slider that is drawn, not just the trail's own record.
  EXPECT_FLOAT_EQ(trail.fill->normalizedValue(), trail.shownFill());
  scene.Step(6);  // 0.4 s after the hit
  EXPECT_NEAR(trail.shownFill(), 0.5f, 0.01f);
  EXPECT_LT(trail.shownTrail(), 1) << "the trail has begun to follow";
  scene.Simulate(1);
  EXPECT_FLOAT_EQ(trail.shownTrail(), 0.5f);
  EXPECT_FLOAT_EQ(trail.trail->normalizedValue(), 0.5f);

  // A rise takes the other path: one frame brings both bars to 16 / 20 = 0.8, with neither easing
  // nor waiting.
  energy.SetValue(16);  // a new stage's full bar, or a continue
  scene.Step();
  EXPECT_FLOAT_EQ(trail.shownFill(), 0.8f);
  EXPECT_FLOAT_EQ(trail.shownTrail(), 0.8f);
}

}  // namespace
}  // namespace paw
