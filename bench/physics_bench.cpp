// The physics step of "CatSparring" through the runtime against the same Bullet world
// stepped raw. Both load the scene and let the cats settle first; the opponent never
// strikes, so both measure two standing cats on a floor (about twenty bodies, as many
// joints, the floor contacts of the legs).
//
// BM_CatSparringFixedStep: one frame of one physics step; the time counted is the frame's
// fixed phase: every component's FixedUpdate, the world's sync of the components, Bullet's
// step, the write-back, the joint checks, the manifold read and the contact dispatch.
// BM_RawBulletStep: stepSimulation of that very Bullet world (same bodies, shapes,
// constraints and collision filter), with nothing of the runtime around it.
// The ratio of the two is the cost of the runtime's physics (target: at most 1.3).
#include <benchmark/benchmark.h>

#include "backends/bullet/bullet_physics.h"
#include "backends/bullet/bullet_world.h"
#include "engine/runtime.h"
#include "scenes/cat_sparring_scene.h"

namespace paw {
namespace {

struct Sparring {
  Sparring() {
    RegisterCatSparring();
    Settings::SetFromText("EnemyCat.minAttackRand", "1000000000");
    Settings::SetFromText("EnemyCat.maxAttackRand", "1000000001");
    runtime.AddSubsystem(physics);
    runtime.LoadSceneNow(kCatSparringScene);
    for (int i = 0; i < 120; ++i)
      runtime.Frame(Time::fixedDeltaTime());
  }
  ~Sparring() { runtime.RemoveSubsystem(physics); }
  Runtime runtime;
  BulletPhysics physics;
};

void BM_CatSparringFixedStep(benchmark::State& state) {
  Sparring s;
  for (auto _ : state) {
    s.runtime.Frame(Time::fixedDeltaTime());
    state.SetIterationTime(s.runtime.lastPhaseTimes().fixed);
  }
  if (s.runtime.lastFixedSteps() != 1) state.SkipWithError("a frame did not run exactly one step");
}
BENCHMARK(BM_CatSparringFixedStep)->UseManualTime();

void BM_RawBulletStep(benchmark::State& state) {
  Sparring s;
  btDiscreteDynamicsWorld& world = s.physics.world().dynamicsWorld();
  const float dt = Time::fixedDeltaTime();
  for (auto _ : state)
    world.stepSimulation(dt, 0);
  state.counters["bodies"] = static_cast<double>(world.getNumCollisionObjects());
  state.counters["constraints"] = static_cast<double>(world.getNumConstraints());
}
BENCHMARK(BM_RawBulletStep);

}  // namespace
}  // namespace paw

BENCHMARK_MAIN();
