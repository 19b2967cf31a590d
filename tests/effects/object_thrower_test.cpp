// ObjectThrower: the frame counter that paces the throws (held or not, over the floor or the
// sky), where a copy starts and which way the single push sends it, and the copies' colours.
#include "effects/object_thrower.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/expect_vec.h"
#include "tests/support/physics_fixture.h"

namespace paw {
namespace {

// Pointer positions on the 540 x 960 test screen: one that sees the floor and one that
// sees only sky above the horizon.
constexpr Vec3 kOverFloor{270, 200, 0};
constexpr Vec3 kOverSky{270, 950, 0};

// A floor, a camera looking down at it, an inactive ball template without gravity (so that
// the throw's push alone sets its flight) and the thrower.
class ThrowerScene : public PhysicsFixture {
 public:
  ThrowerScene(int throwRate, float throwforce = 500, float mass = 1) {
    SetFrameDelta(1.0 / 60.0);
    SpawnFloor(40);
    GameObject& eye = GameObject::Create("Eye");
    eye.tag = "MainCamera";
    eye.transform().localPosition = {0, 4, -8};
    eye.transform().localRotation = Quat::Euler(20, 10, 0);
    camera = &eye.AddComponent<Camera>();

    GameObject& ball = SpawnSphere("Ball", {0, 50, 0}, 0.2f, mass);
    ball.GetComponent<Rigidbody>()->useGravity = false;
    ball.AddComponent<MeshFilter>().sharedMesh = MeshBuilder::Icosphere(0.2f, 1);
    templatePaint = std::make_shared<Material>();
    ball.AddComponent<MeshRenderer>().SetSharedMaterial(templatePaint);
    ball.SetActive(false);

    thrower = &Spawn<ObjectThrower>("Thrower");
    thrower->throwRate = throwRate;
    thrower->throwforce = throwforce;
    thrower->throwable = ball;
  }

  // One frame with the pointer held at `at`, or up.
  void Frame(bool held, Vec3 at = kOverFloor) {
    runtime().nextInput().pointerHeld = held;
    runtime().nextInput().pointerPosition = at;
    Step();
  }
  std::vector<Transform*> Thrown() const {
    GameObject* parent = GameObject::Find("Throwables");
    if (!parent) return {};
    const auto& children = parent->transform().children();
    return {children.begin(), children.end()};
  }

  Camera* camera = nullptr;
  ObjectThrower* thrower = nullptr;
  std::shared_ptr<Material> templatePaint;
};

struct Hold {
  int fromFrame;  // from this frame on, until the next Hold
  bool held;
  Vec3 at;
};

struct CadenceCase {
  const char* name;
  int throwRate;
  std::vector<Hold> holds;
  int frames;
  std::vector<int> throwFrames;
};

std::ostream& operator<<(std::ostream& out, const CadenceCase& c) {
  return out << c.name;
}

class ThrowCadence : public ::testing::TestWithParam<CadenceCase> {};

TEST_P(ThrowCadence, ThrowsOnTheFramesTheCounterAllows) {
  const CadenceCase& c = GetParam();
  ThrowerScene scene(c.throwRate);
  std::vector<int> seen;
  size_t hold = 0;
  for (int frame = 1; frame <= c.frames; ++frame) {
    while (hold + 1 < c.holds.size() && c.holds[hold + 1].fromFrame <= frame)
      ++hold;
    const size_t before = scene.Thrown().size();
    scene.Frame(c.holds[hold].held, c.holds[hold].at);
    if (scene.Thrown().size() > before) seen.push_back(frame);
    ASSERT_LE(scene.Thrown().size(), before + 1) << "frame " << frame;
  }
  EXPECT_EQ(seen, c.throwFrames);
}

INSTANTIATE_TEST_SUITE_P(
    ObjectThrower, ThrowCadence,
    ::testing::Values(
        CadenceCase{"HeldEverySixtyFirstFrame", 1, {{1, true, kOverFloor}}, 200, {61, 122, 183}},
        CadenceCase{"RateOfSixtyOneEveryFrame", 61, {{1, true, kOverFloor}}, 5, {1, 2, 3, 4, 5}},
        CadenceCase{
            "RateOfTwentyFiveEveryThirdFrame", 25, {{1, true, kOverFloor}}, 12, {3, 6, 9, 12}},
        CadenceCase{"NothingWhileUp", 1, {{1, false, kOverFloor}}, 130, {}},
        // The counter runs while the pointer is up, so the first held frame throws at once.
        CadenceCase{"FirstHeldFrameAfterAWait",
                    1,
                    {{1, false, kOverFloor}, {100, true, kOverFloor}},
                    170,
                    {100, 161}},
        // Over the sky the counter is reset at frame 61 without a throw, so aiming at the
        // floor at frame 71 waits for another 61 frames.
        CadenceCase{
            "SkyResetsTheCounter", 1, {{1, true, kOverSky}, {71, true, kOverFloor}}, 130, {122}}),
    [](const auto& info) { return std::string(info.param.name); });

struct AimCase {
  Vec3 pointer;
  float throwforce;
  float mass;
};

class ThrowAim : public ::testing::TestWithParam<AimCase> {};

TEST_P(ThrowAim, CopyStartsBelowTheEyeAndFliesAtThePointOnePushOfForceGives) {
  const AimCase& c = GetParam();
  ThrowerScene scene(61, c.throwforce, c.mass);
  scene.Frame(true, c.pointer);
  const std::vector<Transform*> thrown = scene.Thrown();
  ASSERT_EQ(thrown.size(), 1u);
  Transform& copy = *thrown.front();
  EXPECT_TRUE(copy.gameObject().activeInHierarchy());
  EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.01f) << "the thrower sets the physics step";

  // Where the pointer ray meets the floor's top (y = 0).
  const Transform& eye = scene.camera->transform();
  const Ray ray = scene.camera->ScreenPointToRay(c.pointer);
  const Vec3 floorPoint = ray.GetPoint(-ray.origin.y / ray.direction.y);
  const Vec3 spawn = ray.origin - eye.up();
  ExpectNear(copy.position(), spawn);
  const Quat r = copy.rotation(), e = eye.rotation();
  EXPECT_NEAR(std::fabs(r.x * e.x + r.y * e.y + r.z * e.z + r.w * e.w), 1, 1e-5f)
      << "rotated like the camera";

  // The push acts over the next physics step and only then: later steps keep the speed.
  scene.Frame(false, c.pointer);
  scene.Frame(false, c.pointer);
  const Vec3 v = copy.gameObject().GetComponent<Rigidbody>()->velocity();
  const Vec3 aim = (floorPoint - spawn).normalized();
  EXPECT_GT(Dot(v.normalized(), aim), 0.9999f);
  EXPECT_NEAR(v.magnitude(), c.throwforce * 0.01f / c.mass, 1e-3f * v.magnitude());
}

INSTANTIATE_TEST_SUITE_P(ObjectThrower, ThrowAim,
                         ::testing::Values(AimCase{kOverFloor, 500, 1},
                                           AimCase{{60, 320, 0}, 500, 2},
                                           AimCase{{480, 90, 0}, 2000, 0.5f}));

TEST(ObjectThrowerColours, EachCopyGetsItsOwnOpaqueRandomColour) {
  ThrowerScene scene(61);
  for (int i = 0; i < 6; ++i)
    scene.Frame(true);
  const std::vector<Transform*> thrown = scene.Thrown();
  ASSERT_EQ(thrown.size(), 6u);
  std::vector<Color> colours;
  for (Transform* copy : thrown) {
    auto* renderer = copy->gameObject().GetComponent<Renderer>();
    ASSERT_NE(renderer, nullptr);
    ASSERT_NE(renderer->sharedMaterial(), scene.templatePaint) << "a material of its own";
    const Color c = renderer->sharedMaterial()->color;
    EXPECT_EQ(c.a, 1);
    for (float channel : {c.r, c.g, c.b}) {
      EXPECT_GE(channel, 0);
      EXPECT_LE(channel, 1);
    }
    for (const Color& other : colours)
      EXPECT_FALSE(other == c) << "the copies' colours are drawn afresh";
    colours.push_back(c);
  }
  EXPECT_EQ(scene.templatePaint->color, Color::white()) << "the template keeps its paint";
}

}  // namespace
}  // namespace paw
