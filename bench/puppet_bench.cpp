// The cost of the puppet's muscles, and a physics step of a puppet rig through the runtime
// against the same Bullet world stepped raw. The rig is a cat-sized four-legged animal of
// twelve capsule bodies on character joints (pelvis, chest, head, tail, two bodies per leg)
// standing on a floor, every body followed by a muscle and a pin toward a still skeleton; it
// settles for two seconds first.
//
// BM_PuppetDrive: the muscle pass alone (Puppet::Drive over the twelve bodies); the counter
// "per_body" is its time per body and step.
// BM_PuppetRigFixedStep: one frame of one physics step; the time counted is the frame's fixed
// phase: the muscles, the world's sync of the components, Bullet's step, the write-back, the
// joint checks, the manifold read and the contact dispatch.
// BM_PuppetRigRawBulletStep: stepSimulation of that very Bullet world, with nothing of the
// runtime around it; an uncounted runtime frame before each keeps the rig on its muscles.
// The ratio of the last two is the runtime's cost for a puppet rig (target: at most 1.3).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "backends/bullet/bullet_physics.h"
#include "backends/bullet/bullet_world.h"
#include "engine/puppet_system.h"
#include "engine/runtime.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/puppet.h"

namespace paw {
namespace {

// The rotation that turns the up axis onto `direction`.
Quat UpTo(Vec3 direction) {
  const Vec3 d = direction.normalized();
  const Vec3 axis = Cross(Vec3::up(), d);
  const float s = axis.magnitude();
  if (s < 1e-6f) return d.y > 0 ? Quat::identity() : Quat::AngleAxis(180, Vec3::forward());
  return Quat::AngleAxis(std::atan2(s, d.y) * 180 / 3.14159265f, axis);
}

struct BoneSpec {
  const char* name;
  int parent;  // index of the parent bone, -1 for the root
  Vec3 from, to;
  float radius, mass;
};

// A cat-sized animal, metres in the rig's frame: about 0.6 m long, 0.35 m high.
const std::vector<BoneSpec>& AnimalBones() {
  static const std::vector<BoneSpec> bones = {
      {"Pelvis", -1, {-0.15f, 0.30f, 0}, {0.02f, 0.31f, 0}, 0.07f, 1.2f},
      {"Chest", 0, {0.02f, 0.31f, 0}, {0.20f, 0.32f, 0}, 0.08f, 1.4f},
      {"Head", 1, {0.20f, 0.32f, 0}, {0.33f, 0.40f, 0}, 0.06f, 0.5f},
      {"Tail", 0, {-0.15f, 0.30f, 0}, {-0.40f, 0.40f, 0}, 0.025f, 0.15f},
      {"HindLegL", 0, {-0.12f, 0.28f, 0.06f}, {-0.12f, 0.15f, 0.06f}, 0.03f, 0.25f},
      {"HindFootL", 4, {-0.12f, 0.15f, 0.06f}, {-0.12f, 0.005f, 0.06f}, 0.025f, 0.15f},
      {"HindLegR", 0, {-0.12f, 0.28f, -0.06f}, {-0.12f, 0.15f, -0.06f}, 0.03f, 0.25f},
      {"HindFootR", 6, {-0.12f, 0.15f, -0.06f}, {-0.12f, 0.005f, -0.06f}, 0.025f, 0.15f},
      {"ForeLegL", 1, {0.17f, 0.28f, 0.06f}, {0.17f, 0.15f, 0.06f}, 0.03f, 0.25f},
      {"ForeFootL", 8, {0.17f, 0.15f, 0.06f}, {0.17f, 0.005f, 0.06f}, 0.025f, 0.15f},
      {"ForeLegR", 1, {0.17f, 0.28f, -0.06f}, {0.17f, 0.15f, -0.06f}, 0.03f, 0.25f},
      {"ForeFootR", 10, {0.17f, 0.15f, -0.06f}, {0.17f, 0.005f, -0.06f}, 0.025f, 0.15f},
  };
  return bones;
}

// The skeleton (bones at their bases, a mark at each middle), the ragdoll (a capsule body
// per bone, centred on its mark) and the puppet that ties them.
void BuildAnimal() {
  GameObject& floor = GameObject::Create("Floor");
  floor.transform().localPosition = {0, -0.5f, 0};
  floor.AddComponent<BoxCollider>().size = {10, 1, 10};

  const auto& specs = AnimalBones();
  Transform& skeleton = GameObject::Create("Skeleton").transform();
  std::vector<Transform*> bones, marks;
  for (const BoneSpec& s : specs) {
    Transform* parent = s.parent < 0 ? &skeleton : bones[static_cast<size_t>(s.parent)];
    Transform& bone = GameObject::Create(s.name, parent).transform();
    bone.SetPositionAndRotation(s.from, UpTo(s.to - s.from));
    Transform& mark = GameObject::Create(std::string(s.name) + "Mark", &bone).transform();
    mark.localPosition = {0, Distance(s.from, s.to) / 2, 0};
    bones.push_back(&bone);
    marks.push_back(&mark);
  }
  GameObject& ragdoll = GameObject::Create("Ragdoll");
  auto& puppet = ragdoll.AddComponent<Puppet>();
  std::vector<Rigidbody*> bodies;
  for (size_t i = 0; i < specs.size(); ++i) {
    const BoneSpec& s = specs[i];
    const float length = Distance(s.from, s.to);
    GameObject& part = GameObject::Create(std::string(s.name) + "Body", &ragdoll.transform());
    part.transform().SetPositionAndRotation(marks[i]->position(), marks[i]->rotation());
    auto& capsule = part.AddComponent<CapsuleCollider>();
    capsule.radius = s.radius;
    capsule.height = std::max(length, 2 * s.radius);
    auto& body = part.AddComponent<Rigidbody>();
    body.mass = s.mass;
    body.angularDrag = 0.5f;
    if (s.parent >= 0) {
      auto& joint = part.AddComponent<CharacterJoint>();
      joint.connectedBody = Ref<Rigidbody>(bodies[static_cast<size_t>(s.parent)]);
      joint.anchor = {0, -length / 2, 0};
      joint.axis = Vec3::up();
      joint.swingAxis = Vec3::right();
      joint.lowTwistLimit = -20;
      joint.highTwistLimit = 20;
      joint.swing1Limit = 45;
      joint.swing2Limit = 45;
    }
    bodies.push_back(&body);
    puppet.muscles.push_back({Ref<Transform>(marks[i]), Ref<Rigidbody>(&body)});
  }
}

struct Rig {
  Rig() {
    SceneManager::Register("PuppetBench", [] { BuildAnimal(); });
    runtime.AddSubsystem(physics);
    runtime.WatchPhaseTimes(true);
    runtime.LoadSceneNow("PuppetBench");
    for (int i = 0; i < 100; ++i)
      runtime.Frame(Time::fixedDeltaTime());
    puppet = FindObjectOfType<Puppet>();
  }
  ~Rig() { runtime.RemoveSubsystem(physics); }
  Runtime runtime;
  BulletPhysics physics;
  Puppet* puppet = nullptr;
};

void BM_PuppetDrive(benchmark::State& state) {
  Rig rig;
  const float dt = Time::fixedDeltaTime();
  for (auto _ : state)
    rig.puppet->Drive(dt);
  state.counters["per_body"] = benchmark::Counter(
      static_cast<double>(rig.puppet->muscles.size()),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PuppetDrive);

void BM_PuppetRigFixedStep(benchmark::State& state) {
  Rig rig;
  for (auto _ : state) {
    rig.runtime.Frame(Time::fixedDeltaTime());
    state.SetIterationTime(rig.runtime.lastPhaseTimes().fixedSteps());
  }
  if (rig.runtime.lastFixedSteps() != 1)
    state.SkipWithError("a frame did not run exactly one step");
  if (PuppetSystem::Instance().puppetCount() != 1) state.SkipWithError("the puppet is not driven");
}
BENCHMARK(BM_PuppetRigFixedStep)->UseManualTime();

void BM_PuppetRigRawBulletStep(benchmark::State& state) {
  Rig rig;
  btDiscreteDynamicsWorld& world = rig.physics.world().dynamicsWorld();
  const float dt = Time::fixedDeltaTime();
  for (auto _ : state) {
    // A runtime frame, not counted, keeps the rig standing on its muscles as it does in the
    // other benchmark; without them it would fall into a heap with other contacts to solve.
    rig.runtime.Frame(dt);
    const auto start = std::chrono::steady_clock::now();
    world.stepSimulation(dt, 0);
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  state.counters["bodies"] = static_cast<double>(world.getNumCollisionObjects());
  state.counters["constraints"] = static_cast<double>(world.getNumConstraints());
}
BENCHMARK(BM_PuppetRigRawBulletStep)->UseManualTime();

}  // namespace
}  // namespace paw

BENCHMARK_MAIN();
