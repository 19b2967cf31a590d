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

// How far each prop's mesh stands from a snapshot of it: the sum of its vertices' distances.
std::vector<float> Offsets(const std::vector<std::vector<Vec3>>& snapshot) {
  std::vector<float> out;
  size_t i = 0;
  for (BSoftBody* body : FindObjectsOfType<BSoftBody>()) {
    const std::vector<Vec3>& now = body->workingMesh()->vertices();
    float sum = 0;
    for (size_t v = 0; v < now.size(); ++v)
      sum += (now[v] - snapshot[i][v]).magnitude();
    out.push_back(sum);
    ++i;
  }
  return out;
}

TEST_F(PlaygroundTest, TheKeysDentRelaxAndResetTheProps) {
  Step(2);
  std::vector<std::vector<Vec3>> rest;
  for (BSoftBody* body : FindObjectsOfType<BSoftBody>()) {
    ASSERT_TRUE(body->workingMesh()) << body->gameObject().name;
    rest.push_back(body->workingMesh()->vertices());
  }
  ASSERT_EQ(rest.size(), 3u);

  // T held shakes every prop.
  Press(KeyCode::T, true);
  Step(3);
  Release();
  Step();
  const std::vector<float> shaken = Offsets(rest);
  for (float offset : shaken)
    EXPECT_GT(offset, 0) << "every prop dents under T";

  // E held brings them back part of the way.
  Press(KeyCode::E, true);
  Step(2);
  Release();
  Step();
  const std::vector<float> relaxed = Offsets(rest);
  for (size_t i = 0; i < relaxed.size(); ++i) {
    EXPECT_LT(relaxed[i], shaken[i]) << "prop " << i << " relaxes under E";
    EXPECT_GT(relaxed[i], 0) << "prop " << i << " is not yet back";
  }

  // R puts every vertex back where it was.
  Press(KeyCode::R, false);
  Step();
  Release();
  Step();
  for (float offset : Offsets(rest))
    EXPECT_EQ(offset, 0) << "R resets every prop";

  // Y dents the prop under the pointer, and only that one.
  GameObject* eye = GameObject::FindWithTag("MainCamera");
  const Vec3 cushion = GameObject::Find("Cushion")->transform().position();
  const Vec3 screen = eye->GetComponent<Camera>()->WorldToScreenPoint(cushion);
  runtime().nextInput().pointerPosition = {screen.x, screen.y, 0};
  Press(KeyCode::Y, false);
  Step();
  Release();
  Step();
  size_t i = 0;
  for (BSoftBody* body : FindObjectsOfType<BSoftBody>()) {
    const float offset = Offsets(rest)[i++];
    if (body->gameObject().name == "Cushion")
      EXPECT_GT(offset, 0) << "Y dents the cushion under the pointer";
    else
      EXPECT_EQ(offset, 0) << body->gameObject().name << " is not under the pointer";
  }
}

}  // namespace
}  // namespace paw
