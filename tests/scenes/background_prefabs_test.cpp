// The background prefabs: each is one root holding everything it builds, stands on a thick
// ground collider on the "Ground" layer that a falling part lands on, paints its own sky on
// every camera of the game, keeps every prop out of the fighters' ground and out of every
// view's lines to the fighters, and has soft props of modest detail that dent where a ball strikes.
#include "scenes/background_prefabs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "effects/b_soft_body.h"
#include "effects/sky_color.h"
#include "platform/physics.h"
#include "scenes/backgrounds_scene.h"
#include "tests/support/physics_fixture.h"

namespace paw {
namespace {

class BackgroundTest : public ::testing::TestWithParam<int>, public PhysicsFixture {
 public:
  // The Backgrounds scene without its stand-in cats: the background, a sun and both cameras.
  GameObject& LoadBackground(int index, const char* view = "side") {
    RegisterBackgrounds();
    EXPECT_FALSE(Settings::SetFromText("Backgrounds.index", std::to_string(index)));
    EXPECT_FALSE(Settings::SetFromText("Backgrounds.camera", view));
    EXPECT_FALSE(Settings::SetFromText("Backgrounds.fighters", "false"));
    runtime().LoadSceneNow(kBackgroundsScene);
    GameObject* root = GameObject::Find(BackgroundName(BackgroundKindAt(index)));
    EXPECT_NE(root, nullptr);
    return *root;
  }
};

std::string Name(const ::testing::TestParamInfo<int>& info) {
  return std::string(BackgroundName(BackgroundKindAt(info.param)));
}

bool IsUnder(const Transform& t, const GameObject& root) {
  return &t.gameObject() == &root || t.IsChildOf(root.transform());
}

// Every triangle a renderer under `root` draws, in world space, but the ground's.
struct Triangle {
  Vec3 a, b, c;
  std::string owner;
};
std::vector<Triangle> PropTriangles(const GameObject& root) {
  std::vector<Triangle> out;
  for (MeshRenderer* renderer : root.GetComponentsInChildren<MeshRenderer>()) {
    GameObject& go = renderer->gameObject();
    if (go.name == "Ground") continue;
    auto* filter = go.GetComponent<MeshFilter>();
    if (!filter || !filter->sharedMesh) continue;
    const auto& v = filter->sharedMesh->vertices();
    const std::vector<int> tris = filter->sharedMesh->triangles();
    for (size_t i = 0; i + 2 < tris.size(); i += 3)
      out.push_back({go.transform().TransformPoint(v[static_cast<size_t>(tris[i])]),
                     go.transform().TransformPoint(v[static_cast<size_t>(tris[i + 1])]),
                     go.transform().TransformPoint(v[static_cast<size_t>(tris[i + 2])]), go.name});
  }
  return out;
}

// Möller-Trumbore: does the segment from p to q pass through the triangle?
bool Crosses(Vec3 p, Vec3 q, const Triangle& t) {
  const Vec3 d = q - p;
  const Vec3 e1 = t.b - t.a, e2 = t.c - t.a;
  const Vec3 h = Cross(d, e2);
  const float det = Dot(e1, h);
  if (std::fabs(det) < 1e-9f) return false;
  const float f = 1 / det;
  const Vec3 s = p - t.a;
  const float u = f * Dot(s, h);
  if (u < 0 || u > 1) return false;
  const Vec3 w = Cross(s, e1);
  const float v = f * Dot(d, w);
  if (v < 0 || u + v > 1) return false;
  const float along = f * Dot(e2, w);
  return along > 0 && along < 1;
}

TEST(BackgroundKinds, IndicesWrapLikeLevelGroups) {
  const struct {
    int index;
    BackgroundKind kind;
  } cases[] = {{0, BackgroundKind::Meadow},     {1, BackgroundKind::Beach},
               {2, BackgroundKind::SnowyNight}, {3, BackgroundKind::Meadow},
               {7, BackgroundKind::Beach},      {-1, BackgroundKind::SnowyNight}};
  for (const auto& c : cases)
    EXPECT_EQ(BackgroundKindAt(c.index), c.kind) << "index " << c.index;
  std::set<std::string_view> names;
  for (int i = 0; i < kBackgroundCount; ++i)
    names.insert(BackgroundName(BackgroundKindAt(i)));
  EXPECT_EQ(names.size(), static_cast<size_t>(kBackgroundCount));
}

TEST(BackgroundSkies, EveryBackgroundHasASkyOfItsOwn) {
  for (int i = 0; i < kBackgroundCount; ++i)
    for (int j = i + 1; j < kBackgroundCount; ++j) {
      const Color a = BackgroundSkyColor(BackgroundKindAt(i));
      const Color b = BackgroundSkyColor(BackgroundKindAt(j));
      EXPECT_GT(std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b), 0.3f)
          << BackgroundName(BackgroundKindAt(i)) << " and " << BackgroundName(BackgroundKindAt(j))
          << " look alike";
    }
}

TEST_P(BackgroundTest, IsOneActiveRootHoldingEverythingItBuilds) {
  GameObject& parent = GameObject::Create("Backgrounds");
  const size_t before = detail::LiveObjects().size();
  GameObject& root = BuildBackground(GetParam(), &parent.transform());
  EXPECT_EQ(root.name, BackgroundName(BackgroundKindAt(GetParam())));
  EXPECT_EQ(root.transform().parent(), &parent.transform());
  EXPECT_TRUE(root.activeSelf());
  EXPECT_NE(root.GetComponent<SkyColor>(), nullptr) << "the sky goes with the root";
  const std::vector<GameObject*> all = detail::LiveObjects();
  ASSERT_GT(all.size(), before + 5) << "a background is more than a floor";
  for (GameObject* go : all)
    if (go != &parent && !IsUnder(go->transform(), parent))
      ADD_FAILURE() << go->name << " is outside the background's root";
  EXPECT_EQ(parent.transform().childCount(), 1);

  // A stage switches the whole background by its root.
  root.SetActive(false);
  EXPECT_TRUE(root.GetComponentsInChildren<Renderer>().empty());
  EXPECT_TRUE(root.GetComponentsInChildren<Collider>().empty());
}

TEST_P(BackgroundTest, StaysCheapToDraw) {
  // Small pieces are merged into a few meshes, so a background is a handful of draws.
  GameObject& root = BuildBackground(GetParam());
  size_t vertices = 0;
  const std::vector<MeshRenderer*> renderers = root.GetComponentsInChildren<MeshRenderer>();
  for (MeshRenderer* renderer : renderers)
    vertices += renderer->gameObject().GetComponent<MeshFilter>()->sharedMesh->vertices().size();
  EXPECT_LE(renderers.size(), 24u);
  EXPECT_LE(vertices, 50000u);
}

TEST_P(BackgroundTest, StandsOnAThickGroundColliderThatAFallingPartLandsOn) {
  GameObject& root = LoadBackground(GetParam());
  const int groundLayer = LayerMask::NameToLayer("Ground");
  std::vector<BoxCollider*> grounds;
  for (BoxCollider* box : root.GetComponentsInChildren<BoxCollider>())
    if (box->gameObject().layer == groundLayer) grounds.push_back(box);
  ASSERT_EQ(grounds.size(), 1u);
  const Bounds b = grounds.front()->bounds();
  EXPECT_NEAR(b.max().y, 0, 1e-4f) << "its top is the floor the fighters stand on";
  EXPECT_GE(b.size().y, 0.1f);
  EXPECT_GE(std::min(-b.min().x, b.max().x), 50.0f) << "wider than any view";
  EXPECT_GE(std::min(-b.min().z, b.max().z), 50.0f);

  // A paw of a beaten cat thrown down hard lands on it and stays on top.
  GameObject& part = SpawnBox("Paw", {0.3f, 1.5f, 0.4f}, Vec3::one() * 0.08f, 0.3f,
                              LayerMask::NameToLayer("Player"));
  part.GetComponent<Rigidbody>()->SetVelocity({0, -14, 0});
  Step(100);
  EXPECT_GT(part.transform().position().y, 0.02f);
  EXPECT_LT(part.transform().position().y, 0.1f);
}

TEST_P(BackgroundTest, PaintsItsSkyOnEveryFightCamera) {
  for (const char* view : {"side", "front", "ball"}) {
    SCOPED_TRACE(view);
    GameObject& root = LoadBackground(GetParam(), view);
    Step();
    const Color sky = BackgroundSkyColor(BackgroundKindAt(GetParam()));
    EXPECT_EQ(root.GetComponent<SkyColor>()->color, sky);
    EXPECT_EQ(Camera::current()->backgroundColor, sky) << "the camera that draws";
    for (const char* name : {"SideView", "FrontView", "BallCamera"}) {
      GameObject* camera = GameObject::Find(name, true);
      ASSERT_NE(camera, nullptr) << name;
      EXPECT_EQ(camera->GetComponent<Camera>()->backgroundColor, sky) << name;
    }
  }
}

TEST_P(BackgroundTest, KeepsEveryPropOutOfTheFightersGround) {
  GameObject& root = LoadBackground(GetParam());
  // Where the cats, the animals and the ball thrower stand and strike, up past the bear's
  // head.
  const Vec3 lo{-0.9f, -0.5f, -0.55f}, hi{0.9f, 2.5f, 2.6f};
  for (const Triangle& t : PropTriangles(root))
    for (Vec3 p : {t.a, t.b, t.c})
      if (p.x > lo.x && p.x < hi.x && p.y > lo.y && p.y < hi.y && p.z > lo.z && p.z < hi.z) {
        ADD_FAILURE() << t.owner << " reaches into the fight at (" << p.x << ", " << p.y << ", "
                      << p.z << ")";
        return;
      }
}

TEST_P(BackgroundTest, NoPropHidesTheFightersFromAnyCamera) {
  GameObject& root = LoadBackground(GetParam());
  const std::vector<Triangle> triangles = PropTriangles(root);
  ASSERT_FALSE(triangles.empty());
  // The cats' bodies, heads and feet, a bear's head, the thrower and a ball on its way.
  const Vec3 fighters[] = {{0, 0.3f, 0},       {0, 0.6f, 0.2f},     {0, 0.3f, 0.85f},
                           {0, 0.6f, 0.65f},   {0.06f, 1.6f, 0.9f}, {0.1f, 0.55f, 2.1f},
                           {0.1f, 0.5f, 1.0f}, {0, 0.05f, -0.25f},  {0, 0.05f, 1.1f}};
  GameObject* rig = GameObject::Find("CameraRig", true);
  ASSERT_NE(rig, nullptr);
  // An animal stage lifts the cat and the main camera's views by the animal's height: none,
  // the dog's and the bear's.
  for (float lift : {0.0f, 0.2f, 0.7f}) {
    rig->transform().localPosition = {0, lift, 0};
    for (const char* name : {"SideView", "FrontView", "BallCamera"}) {
      GameObject* camera = GameObject::Find(name, true);
      ASSERT_NE(camera, nullptr);
      const Vec3 eye = camera->transform().position();
      for (Vec3 fighter : fighters) {
        if (std::string(name) != "BallCamera") fighter.y += lift;
        for (const Triangle& t : triangles)
          if (Crosses(eye, fighter, t)) {
            ADD_FAILURE() << t.owner << " hides (" << fighter.x << ", " << fighter.y << ", "
                          << fighter.z << ") from the " << name << " lifted by " << lift;
            break;
          }
      }
    }
  }
}

TEST_P(BackgroundTest, SoftPropsOfModestDetailDentWhereABallStrikes) {
  GameObject& root = LoadBackground(GetParam());
  Step();
  const std::vector<BSoftBody*> soft = root.GetComponentsInChildren<BSoftBody>();
  ASSERT_GE(soft.size(), 2u);
  for (BSoftBody* prop : soft) {
    const std::string& name = prop->gameObject().name;
    SCOPED_TRACE(name);
    ASSERT_TRUE(prop->workingMesh());
    const size_t vertices = prop->workingMesh()->vertices().size();
    EXPECT_GE(vertices, 200u);
    EXPECT_LE(vertices, 2000u);
    EXPECT_EQ(prop->gameObject().GetComponent<Rigidbody>(), nullptr) << "props stand still";
    ASSERT_NE(prop->meshCollider(), nullptr) << "it collides through the mesh it dents";

    // Balls thrown down at it from the camera's side, as one knocked off the paw flies: one
    // that only touches it, then one at the speed of a beaten ball.
    Transform& t = prop->transform();
    const Vec3 centre = t.TransformPoint(prop->workingMesh()->bounds().center);
    const Vec3 from = centre + Vec3{0.8f, 0.7f, 0};
    const std::vector<Vec3> rest = prop->workingMesh()->vertices();
    auto throwBall = [&](float speed) {
      GameObject& ball = SpawnSphere("Ball", from, 0.11f, 0.45f, LayerMask::NameToLayer("Ball"));
      auto* body = ball.GetComponent<Rigidbody>();
      body->useGravity = false;
      body->SetVelocity((centre - from).normalized() * speed);
      Step(70);
      Destroy(ball);
      Step();
    };
    struct Dent {
      float depth = 0;
      Vec3 at;
    };
    auto deepest = [&] {
      Dent dent;
      const std::vector<Vec3>& now = prop->workingMesh()->vertices();
      for (size_t v = 0; v < now.size(); ++v)
        if (const float moved = (now[v] - rest[v]).magnitude(); moved > dent.depth)
          dent = {moved, t.TransformPoint(rest[v])};
      return dent;
    };

    throwBall(1.2f);
    EXPECT_EQ(deepest().depth, 0) << "a touch leaves no mark";
    throwBall(5);
    const Dent dent = deepest();
    EXPECT_GT(dent.depth, 0.008f) << "a strike dents it for all to see";
    EXPECT_LT(dent.depth, 0.1f) << "without caving it in";
    EXPECT_GT(Dot(dent.at - centre, from - centre), 0) << "on the side the ball came from";
  }
  EXPECT_TRUE(errors().empty()) << errors().front();
}

// The meshes every piece draws (a soft prop its own copy, made at each load: null here), in
// scene order.
std::vector<const Mesh*> PieceMeshes(const GameObject& root) {
  std::vector<const Mesh*> meshes;
  for (const MeshFilter* filter : root.GetComponentsInChildren<MeshFilter>(true))
    meshes.push_back(filter->gameObject().GetComponent<BSoftBody>() ? nullptr
                                                                    : filter->sharedMesh.get());
  return meshes;
}

// A background is made of the same meshes at every load: the next load builds none again.
TEST_P(BackgroundTest, TheNextLoadDrawsTheMeshesOfTheLast) {
  const std::vector<const Mesh*> first = PieceMeshes(LoadBackground(GetParam()));
  ASSERT_GT(std::count_if(first.begin(), first.end(), [](const Mesh* m) { return m; }), 3);
  EXPECT_EQ(PieceMeshes(LoadBackground(GetParam())), first);
}

INSTANTIATE_TEST_SUITE_P(Backgrounds, BackgroundTest, ::testing::Range(0, kBackgroundCount), Name);

}  // namespace
}  // namespace paw
