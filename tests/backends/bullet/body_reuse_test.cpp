// A body made from what a body gone before it left (its record, its Bullet body made anew in
// place, its shape when equal) moves exactly as a new one: the same run is played twice, the
// second time with what the gone body left let go before the next body comes, and every step
// of the next body and of the whole world must match bit for bit. The gone body is destroyed
// in the running scene, or goes with its scene at a load, where the next scene's world takes
// what the last one's left.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "backends/bullet/bullet_world.h"
#include "platform/engine/scene_manager.h"
#include "tests/support/physics_fixture.h"

namespace paw {
namespace {

struct Moment {
  Vec3 position, velocity, angularVelocity;
  bool awake = false;
  std::uint64_t world = 0;  // every body's pose
  bool operator==(const Moment&) const = default;
};

void PrintTo(const Moment& m, std::ostream* out) {
  *out << "at (" << m.position.x << ", " << m.position.y << ", " << m.position.z << ") v ("
       << m.velocity.x << ", " << m.velocity.y << ", " << m.velocity.z << ") w ("
       << m.angularVelocity.x << ", " << m.angularVelocity.y << ", " << m.angularVelocity.z << ")"
       << (m.awake ? " awake" : " asleep") << " world " << m.world;
}

// The body that goes before the next one comes, each time with a life that leaves something
// in its record or Bullet body that a new body must not have.
struct GoneCase {
  const char* name;
  void (*build)(GameObject&);
  void (*live)(PhysicsFixture&, GameObject&);  // until it is destroyed
};

void SameSphere(GameObject& go) {
  go.AddComponent<SphereCollider>().radius = 0.3f;
  go.AddComponent<Rigidbody>().mass = 1;
}

const GoneCase kGoneCases[] = {
    {"AsleepOnTheFloor", SameSphere,
     [](PhysicsFixture& f, GameObject& go) {
       go.transform().localPosition = {3, 0.3f, 3};
       f.Simulate(4);
       ASSERT_FALSE(f.physics().IsAwake(*go.GetComponent<Rigidbody>())) << "gone asleep";
     }},
    {"SpinningInFlight", SameSphere,
     [](PhysicsFixture& f, GameObject& go) {
       go.transform().localPosition = {-3, 3, 0};
       auto& body = *go.GetComponent<Rigidbody>();
       body.SetVelocity({0, 4, 1});
       body.SetAngularVelocity({5, 0, 7});
       body.AddForce({3, 0, 0}, ForceMode::Force);
       f.Step(5);
     }},
    {"SmallerSphere",
     [](GameObject& go) {
       go.AddComponent<SphereCollider>().radius = 0.2f;
       go.AddComponent<Rigidbody>().mass = 1;
     },
     [](PhysicsFixture& f, GameObject& go) {
       go.transform().localPosition = {3, 1, -3};
       f.Step(10);
     }},
    {"KinematicBoxOnAnotherLayer",
     [](GameObject& go) {
       go.layer = 3;
       go.AddComponent<BoxCollider>().size = {0.6f, 0.6f, 0.6f};
       auto& body = go.AddComponent<Rigidbody>();
       body.isKinematic = true;
       body.useGravity = false;
       body.drag = 2;
       body.angularDrag = 3;
     },
     [](PhysicsFixture& f, GameObject& go) {
       for (int i = 0; i < 10; ++i) {
         go.transform().localPosition = {-3 + 0.1f * i, 0.5f, 2};
         f.Step();
       }
     }},
    {"CompoundWithAJoint",
     [](GameObject& go) {
       SameSphere(go);
       GameObject& arm = GameObject::Create("Arm");
       arm.transform().SetParent(&go.transform());
       arm.transform().localPosition = {0.5f, 0, 0};
       arm.AddComponent<BoxCollider>().size = {0.4f, 0.2f, 0.2f};
       go.AddComponent<FixedJoint>().breakForce = 1e6f;
     },
     [](PhysicsFixture& f, GameObject& go) {
       go.transform().localPosition = {0, 4, -3};
       f.Step(10);
     }},
};

enum class Going { Destroyed, WithItsScene };

/// The floor, a few boxes for the next body to strike, the gone body's life and then the next
/// body's flight into the boxes; with `releaseSpares` what the gone body left is let go
/// before the next body comes. At a scene load the floor and boxes are kept.
std::vector<Moment> PlayNextBody(const GoneCase& gone, Going going, bool releaseSpares) {
  PhysicsFixture f;
  f.SpawnFloor();
  for (int i = 0; i < 4; ++i)
    f.SpawnBox("Box" + std::to_string(i), {0.6f * i - 1, 0.5f, -1.5f}, {0.5f, 1, 0.5f}, 2);
  GameObject& before = GameObject::Create("Before");
  gone.build(before);
  f.Step();
  gone.live(f, before);
  if (going == Going::WithItsScene) {
    for (const GameObject* go : detail::LiveObjects())
      if (go->name != "Before" && !go->transform().parent())
        DontDestroyOnLoad(*const_cast<GameObject*>(go));
    SceneManager::Register("BodyReuse.Empty", [] {});
    f.runtime().LoadSceneNow("BodyReuse.Empty");
  } else {
    Destroy(before);
    f.Step(2);  // destroyed at the end of the first, its record set aside at the next step
  }
  EXPECT_GT(f.physics().world().spareBodyCount(), 0u) << "the gone body left its record";
  if (releaseSpares) f.physics().world().ReleaseSpareRecords();
  // At a load the kept bodies' records of the last world are set aside too.
  const size_t spares = f.physics().world().spareBodyCount();

  GameObject& next = GameObject::Create("Next");
  next.transform().localPosition = {0, 1, 2};
  SameSphere(next);
  auto& body = *next.GetComponent<Rigidbody>();
  // Pushed, not given a velocity: whatever speed a body kept from its former life shows.
  body.AddForce({0, 2, -8}, ForceMode::VelocityChange);
  std::vector<Moment> trail;
  for (int i = 0; i < 150; ++i) {
    f.Step();
    trail.push_back({next.transform().position(), body.velocity(), body.angularVelocity(),
                     f.physics().IsAwake(body), f.physics().PoseHash()});
  }
  EXPECT_EQ(f.physics().world().spareBodyCount(), spares > 0 ? spares - 1 : 0)
      << "the next body took one";
  return trail;
}

class BodyReuse : public ::testing::TestWithParam<std::tuple<GoneCase, Going>> {};

TEST_P(BodyReuse, TheNextBodyMovesAsANewOne) {
  const auto& [gone, going] = GetParam();
  const std::vector<Moment> fresh = PlayNextBody(gone, going, true);
  const std::vector<Moment> reused = PlayNextBody(gone, going, false);
  float nearest = fresh.front().position.z;
  for (const Moment& m : fresh)
    nearest = std::min(nearest, m.position.z);
  ASSERT_LT(nearest, -0.8f) << "it struck the boxes";
  ASSERT_EQ(reused.size(), fresh.size());
  for (size_t i = 0; i < fresh.size(); ++i)
    ASSERT_EQ(reused[i], fresh[i]) << "step " << i + 1;
}

INSTANTIATE_TEST_SUITE_P(Gone, BodyReuse,
                         ::testing::Combine(::testing::ValuesIn(kGoneCases),
                                            ::testing::Values(Going::Destroyed,
                                                              Going::WithItsScene)),
                         [](const auto& info) {
                           const bool destroyed = std::get<1>(info.param) == Going::Destroyed;
                           return std::string(std::get<0>(info.param).name) +
                                  (destroyed ? "" : "AtALoad");
                         });

}  // namespace
}  // namespace paw
