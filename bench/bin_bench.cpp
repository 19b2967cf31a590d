// N boxes dropped into a bin, through the runtime and in a raw Bullet world built the same
// way (the same shapes, masses, places and step; the raw world sleeps by Bullet's own
// thresholds, the runtime by its own), so what the runtime adds per body shows beside what
// Bullet costs:
//
// BM_BinRuntime/<N>: a frame of one physics step of the scene (the sync of the components,
//   the step, the write-back, the contact read and dispatch).
// BM_BinRawBullet/<N>: stepSimulation of the raw world.
// Both first let the boxes fall and settle for `kSettle` seconds, so the timed steps are of a
// settled pile (target: the runtime at most 1.3 times Bullet, at every N). Each case reports
// us_per_body (a step's microseconds per body; the runtime's less the raw world's is the glue
// per body) and awake (bodies awake at the end).
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "backends/bullet/bullet_physics.h"
#include "engine/runtime.h"
#include "platform/physics.h"

namespace paw {
namespace {

constexpr float kStep = 0.02f;
constexpr float kSettle = 8;
constexpr float kBox = 0.3f;

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

/// Where box `i` of `n` starts: a column of layers over a square bin, a little apart.
btVector3 Start(int i, int n) {
  const int side = std::max(1, static_cast<int>(std::ceil(std::sqrt(n / 4.0))));
  const int layer = i / (side * side), at = i % (side * side);
  const float gap = kBox * 1.15f;
  return {(static_cast<float>(at % side) - side * 0.5f) * gap, 0.5f + layer * gap,
          (static_cast<float>(at / side) - side * 0.5f) * gap};
}

float BinHalf(int n) {
  const int side = std::max(1, static_cast<int>(std::ceil(std::sqrt(n / 4.0))));
  return side * kBox * 0.65f + 0.2f;
}

struct RuntimeBin {
  explicit RuntimeBin(int n) {
    runtime.AddSubsystem(physics);
    const float half = BinHalf(n);
    auto wall = [](Vec3 at, Vec3 size) {
      GameObject& w = GameObject::Create("Wall");
      w.transform().localPosition = at;
      w.AddComponent<BoxCollider>().size = size;
    };
    wall({0, -0.5f, 0}, {2 * half + 2, 1, 2 * half + 2});
    wall({half + 0.5f, 5, 0}, {1, 10, 2 * half + 2});
    wall({-half - 0.5f, 5, 0}, {1, 10, 2 * half + 2});
    wall({0, 5, half + 0.5f}, {2 * half + 2, 10, 1});
    wall({0, 5, -half - 0.5f}, {2 * half + 2, 10, 1});
    for (int i = 0; i < n; ++i) {
      GameObject& box = GameObject::Create("Box");
      const btVector3 p = Start(i, n);
      box.transform().localPosition = {p.x(), p.y(), p.z()};
      box.AddComponent<BoxCollider>().size = Vec3::one() * kBox;
      box.AddComponent<Rigidbody>().mass = 1;
    }
    for (int i = 0; i < static_cast<int>(kSettle / kStep); ++i)
      runtime.Frame(kStep);
  }
  ~RuntimeBin() { runtime.RemoveSubsystem(physics); }
  Runtime runtime;
  BulletPhysics physics;
};

struct RawBin {
  explicit RawBin(int n)
      : dispatcher(&configuration),
        world(&dispatcher, &broadphase, &solver, &configuration),
        boxShape(btVector3(kBox, kBox, kBox) * 0.5f) {
    world.setGravity({0, -9.81f, 0});
    const float half = BinHalf(n);
    auto wall = [&](btVector3 at, btVector3 size) {
      shapes.push_back(std::make_unique<btBoxShape>(size * 0.5f));
      auto object = std::make_unique<btCollisionObject>();
      object->setCollisionShape(shapes.back().get());
      object->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
      world.addCollisionObject(object.get());
      walls.push_back(std::move(object));
    };
    wall({0, -0.5f, 0}, {2 * half + 2, 1, 2 * half + 2});
    wall({half + 0.5f, 5, 0}, {1, 10, 2 * half + 2});
    wall({-half - 0.5f, 5, 0}, {1, 10, 2 * half + 2});
    wall({0, 5, half + 0.5f}, {2 * half + 2, 10, 1});
    wall({0, 5, -half - 0.5f}, {2 * half + 2, 10, 1});
    btVector3 inertia;
    boxShape.calculateLocalInertia(1, inertia);
    for (int i = 0; i < n; ++i) {
      btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &boxShape, inertia);
      info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), Start(i, n));
      bodies.push_back(std::make_unique<btRigidBody>(info));
      world.addRigidBody(bodies.back().get());
    }
    for (int i = 0; i < static_cast<int>(kSettle / kStep); ++i)
      world.stepSimulation(kStep, 0);
  }
  ~RawBin() {
    for (auto& b : bodies)
      world.removeRigidBody(b.get());
    for (auto& w : walls)
      world.removeCollisionObject(w.get());
  }
  int Awake() const {
    int awake = 0;
    for (const auto& b : bodies)
      awake += b->isActive();
    return awake;
  }

  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world;
  btBoxShape boxShape;
  std::vector<std::unique_ptr<btBoxShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> walls;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
};

/// Times `step` once an iteration; the mean microseconds of a step per body.
template <class F>
double TimedSteps(benchmark::State& state, int n, F&& step) {
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    step();
    const double took = SecondsSince(start);
    seconds += took;
    state.SetIterationTime(took);
  }
  return seconds / static_cast<double>(state.iterations()) / n * 1e6;
}

void BM_BinRuntime(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  RuntimeBin bin(n);
  state.counters["us_per_body"] = TimedSteps(state, n, [&] { bin.runtime.Frame(kStep); });
  state.counters["awake"] = static_cast<double>(bin.physics.awakeBodyCount());
}

void BM_BinRawBullet(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  RawBin bin(n);
  state.counters["us_per_body"] = TimedSteps(state, n, [&] { bin.world.stepSimulation(kStep, 0); });
  state.counters["awake"] = bin.Awake();
}

BENCHMARK(BM_BinRuntime)->RangeMultiplier(10)->Range(10, 10000)->UseManualTime();
BENCHMARK(BM_BinRawBullet)->RangeMultiplier(10)->Range(10, 10000)->UseManualTime();

}  // namespace
}  // namespace paw

BENCHMARK_MAIN();
