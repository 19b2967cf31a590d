// One fixed step of "AnimalSparring" (the dog, the largest rig in bodies, attacking the
// player's cat, energies high enough that the round never ends) through the runtime, against
// stepSimulation of the very same Bullet world with nothing of the runtime around it. The
// runtime's step is the puppet's muscles and pins, the sync to Bullet, Bullet's step, the
// write-back and the contact dispatch. Every case lets the fight run two seconds first.
//
// BM_AnimalFixedStep: the step through the runtime; counter muscle_ns_per_body is the
// puppets' share per followed body.
// BM_AnimalRawBulletStep: stepSimulation alone; each iteration first runs a frame, untimed,
// so the world keeps fighting. The ratio of the two is the runtime's cost (target: at most
// 1.3).
#include <benchmark/benchmark.h>

#include <chrono>

#include "backends/bullet/bullet_physics.h"
#include "backends/bullet/bullet_world.h"
#include "engine/runtime.h"
#include "platform/engine.h"
#include "platform/puppet.h"
#include "platform/render.h"
#include "platform/settings.h"
#include "scenes/animal_sparring_scene.h"

namespace paw {
namespace {

struct AnimalFight {
  AnimalFight() {
    RegisterAnimalSparring();
    Settings::SetFromText("AnimalSparring.animal", "1");
    Settings::SetFromText("AnimalSparring.playerEnergy", "1000000000");
    Settings::SetFromText("AnimalSparring.animalEnergy", "1000000000");
    runtime.AddSubsystem(physics);
    runtime.WatchPhaseTimes(true);
    Screen::SetSize(540, 960);
    Random::InitState(7);
    runtime.LoadSceneNow(kAnimalSparringScene);
    for (Puppet* puppet : FindObjectsOfType<Puppet>())
      bodies += static_cast<double>(puppet->muscles.size());
    for (int i = 0; i < 120; ++i)
      runtime.Frame(Time::fixedDeltaTime());
  }
  ~AnimalFight() { runtime.RemoveSubsystem(physics); }

  Runtime runtime;
  BulletPhysics physics;
  double bodies = 0;
};

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_AnimalFixedStep(benchmark::State& state) {
  AnimalFight f;
  double muscles = 0, physics = 0, contacts = 0;
  for (auto _ : state) {
    f.runtime.Frame(Time::fixedDeltaTime());
    const PhaseTimes& t = f.runtime.lastPhaseTimes();
    state.SetIterationTime(t.beforePhysics + t.physics + t.contacts);
    muscles += t.beforePhysics;
    physics += t.physics;
    contacts += t.contacts;
  }
  if (f.runtime.lastFixedSteps() != 1) state.SkipWithError("a frame did not run exactly one step");
  if (f.bodies == 0) state.SkipWithError("the scene has no puppet");
  const double n = static_cast<double>(state.iterations());
  state.counters["bodies"] = f.bodies;
  state.counters["muscle_ns_per_body"] = muscles / n / f.bodies * 1e9;
  state.counters["physics_us"] = physics / n * 1e6;
  state.counters["contacts_us"] = contacts / n * 1e6;
}
BENCHMARK(BM_AnimalFixedStep)->UseManualTime();

void BM_AnimalRawBulletStep(benchmark::State& state) {
  AnimalFight f;
  btDiscreteDynamicsWorld& world = f.physics.world().dynamicsWorld();
  const float dt = Time::fixedDeltaTime();
  for (auto _ : state) {
    f.runtime.Frame(dt);
    const auto start = std::chrono::steady_clock::now();
    world.stepSimulation(dt, 0);
    state.SetIterationTime(SecondsSince(start));
  }
  state.counters["collision_objects"] = static_cast<double>(world.getNumCollisionObjects());
  state.counters["constraints"] = static_cast<double>(world.getNumConstraints());
}
BENCHMARK(BM_AnimalRawBulletStep)->UseManualTime();

}  // namespace
}  // namespace paw

BENCHMARK_MAIN();
