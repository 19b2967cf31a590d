// "Playground": the scene loads with its props, rug, pad and thrower as a player meets them,
// and a held pointer over a prop throws coloured balls that reach it fast enough to dent it,
// while the soft-body keys run, all without an error.
#include "scenes/playground_scene.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "effects/b_soft_body.h"
#include "effects/object_thrower.h"
#include "effects/polygon_generator.h"
#include "platform/input.h"
#include "tests/support/physics_fixture.h"

namespace paw {
namespace {

// The slowest strike a soft body dents at, by its default.
constexpr float kDentingSpeed = 4;

// Counts strikes of thrown balls fast enough to dent.
class StrikeCounter : public Behaviour<StrikeCounter> {
 public:
  int strikes = 0;
  void OnCollisionEnter(const Collision& c) override {
    if (c.gameObject->layer == LayerMask::NameToLayer("Ball") &&
        c.relativeVelocity.magnitude() >= kDentingSpeed)
      ++strikes;
  }
};

class PlaygroundTest : public ::testing::Test, public PhysicsFixture {
 public:
  PlaygroundTest() {
    SetFrameDelta(1.0 / 60.0);
    SceneManager::Register(kPlaygroundScene, &BuildPlaygroundScene);
    runtime().LoadSceneNow(kPlaygroundScene);
  }
  // The pointer held over a point of the world.
  void HoldOver(Vec3 world) {
    GameObject* eye = GameObject::FindWithTag("MainCamera");
    ASSERT_NE(eye, nullptr);
    const Vec3 screen = eye->GetComponent<Camera>()->WorldToScreenPoint(world);
    runtime().nextInput().pointerHeld = true;
    runtime().nextInput().pointerPosition = {screen.x, screen.y, 0};
  }
  void Press(KeyCode key, bool held) {
    runtime().nextInput().keysDown[static_cast<size_t>(key)] = true;
    runtime().nextInput().keysHeld[static_cast<size_t>(key)] = held;
  }
  void Release() {
    runtime().nextInput().keysDown.fill(false);
    runtime().nextInput().keysHeld.fill(false);
  }
};

TEST_F(PlaygroundTest, HoldsTheSoftPropsTheRugThePadAndTheThrower) {
  std::set<std::string> soft;
  for (BSoftBody* body : FindObjectsOfType<BSoftBody>()) {
    soft.insert(body->gameObject().name);
    auto* filter = body->gameObject().GetComponent<MeshFilter>();
    ASSERT_TRUE(filter && filter->sharedMesh) << body->gameObject().name;
    EXPECT_GT(filter->sharedMesh->GetTriangles(0).size(), 0u);
    EXPECT_EQ(body->gameObject().GetComponent<Rigidbody>(), nullptr) << "props stand still";
  }
  EXPECT_EQ(soft, (std::set<std::string>{"JellyCube", "Cushion", "Drum"}));
  EXPECT_GE(GameObject::Find("Drum")->GetComponent<MeshFilter>()->sharedMesh->vertices().size(),
            10000u);

  GameObject* rug = GameObject::Find("Rug");
  ASSERT_NE(rug, nullptr);
  ASSERT_NE(rug->GetComponent<PolygonGenerator>(), nullptr);
  const auto& rugMesh = *rug->GetComponent<MeshFilter>()->sharedMesh;
  EXPECT_EQ(rugMesh.GetTriangles(0).size(), 3 * (rugMesh.vertices().size() - 2));
  for (Vec3 n : rugMesh.normals())
    EXPECT_GT(n.y, 0.999f) << "the rug faces up";

  ASSERT_NE(GameObject::Find("PushPad"), nullptr);
  ObjectThrower* thrower = FindObjectOfType<ObjectThrower>();
  ASSERT_NE(thrower, nullptr);
  ASSERT_TRUE(thrower->throwable);
  EXPECT_FALSE(thrower->throwable->activeSelf()) << "the template itself stays out of play";
  EXPECT_NE(GameObject::FindWithTag("MainCamera"), nullptr);
}

TEST_F(PlaygroundTest, HeldPointerThrowsColouredBallsThatStrikeEachPropAtDentingSpeed) {
  for (const char* name : {"JellyCube", "Cushion", "Drum"}) {
    GameObject* prop = GameObject::Find(name);
    ASSERT_NE(prop, nullptr);
    auto& counter = prop->AddComponent<StrikeCounter>();
    for (int frame = 0; frame < 120; ++frame) {
      HoldOver(prop->transform().position());
      Step();
    }
    EXPECT_GE(counter.strikes, 5) << name;
  }
  GameObject* thrown = GameObject::Find("Throwables");
  ASSERT_NE(thrown, nullptr);
  std::set<std::tuple<float, float, float>> colours;
  for (Transform* ball : thrown->transform().children()) {
    const Color c = ball->gameObject().GetComponent<Renderer>()->sharedMaterial()->color;
    colours.emplace(c.r, c.g, c.b);
  }
  // A throw every 11 frames; those of the last three seconds (180 frames) are still there.
  EXPECT_GE(thrown->transform().childCount(), 180 / 11 - 1);
  EXPECT_EQ(colours.size(), static_cast<size_t>(thrown->transform().childCount()));
  EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(PlaygroundTest, BallsLandingOnThePadKickItUp) {
  GameObject* pad = GameObject::Find("PushPad");
  ASSERT_NE(pad, nullptr);
  float fastestUp = 0;
  for (int frame = 0; frame < 120; ++frame) {
    HoldOver(pad->transform().position());
    Step();
    fastestUp = std::max(fastestUp, pad->GetComponent<Rigidbody>()->velocity().y);
  }
  EXPECT_GT(fastestUp, 1.5f);
}

TEST_F(PlaygroundTest, RunsTheSoftBodyKeysAndClearsOldBallsWithoutAnError) {
  const KeyCode keys[] = {KeyCode::R, KeyCode::E, KeyCode::T, KeyCode::Y};
  for (int frame = 0; frame < 600; ++frame) {
    HoldOver(GameObject::Find("Drum")->transform().position());
    Release();
    if (frame % 30 < 4) Press(keys[frame / 30 % 4], frame % 30 != 3);
    Step();
  }
  // Balls live three seconds: only those of the last 180 frames are left.
  const int thrown = GameObject::Find("Throwables")->transform().childCount();
  EXPECT_GE(thrown, 180 / 11 - 1);
  EXPECT_LE(thrown, 180 / 11 + 1);
  EXPECT_TRUE(errors().empty()) << errors().front();
}

}  // namespace
}  // namespace paw
