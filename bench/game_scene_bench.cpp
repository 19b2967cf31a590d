// "GameScene" as a stage plays it, headless: the whole frame (input, the managers and the
// screens, one fixed step of the fighters and physics, contacts, animation, routines)
// against stepSimulation of the very same Bullet world with nothing of the runtime around
// it, in a loop of its own (one step an iteration, after the same two seconds of stage); and
// the reload of the scene between two stages. The energies are high enough that the
// stage never ends; the player's cat strikes twice a second. Each case lets the fight run
// two seconds first.
//
// BM_GameSceneFrame/<level>: one frame of 1/50 s, so exactly one fixed step (level 1: a cat
// stage; level 3: the penguin). Target: at most 3 times BM_GameSceneRawBulletStep/<level>.
// BM_GameSceneReload: one load of "GameScene" over a running stage (destroying it, building
// the new one and waking it). Target: at most 1 ms.
#include <benchmark/benchmark.h>

#include <chrono>

#include "backends/bullet/bullet_physics.h"
#include "backends/bullet/bullet_world.h"
#include "bench/game_stage_fixture.h"

namespace paw {
namespace {

constexpr char kFolder[] = "pawstrike-game-scene-bench";

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_GameSceneFrame(benchmark::State& state) {
  BenchGameStage stage(static_cast<int>(state.range(0)), kFolder);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    stage.Frame();
    state.SetIterationTime(SecondsSince(start));
  }
  if (stage.runtime.lastFixedSteps() != 1) state.SkipWithError("a frame did not run one step");
}
BENCHMARK(BM_GameSceneFrame)->Arg(1)->Arg(3)->UseManualTime();

void BM_GameSceneRawBulletStep(benchmark::State& state) {
  BenchGameStage stage(static_cast<int>(state.range(0)), kFolder);
  btDiscreteDynamicsWorld& world = stage.physics.world().dynamicsWorld();
  const float dt = Time::fixedDeltaTime();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    world.stepSimulation(dt, 0);
    state.SetIterationTime(SecondsSince(start));
  }
  state.counters["collision_objects"] = static_cast<double>(world.getNumCollisionObjects());
  state.counters["constraints"] = static_cast<double>(world.getNumConstraints());
}
BENCHMARK(BM_GameSceneRawBulletStep)->Arg(1)->Arg(3)->UseManualTime();

void BM_GameSceneReload(benchmark::State& state) {
  BenchGameStage stage(1, kFolder);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    stage.runtime.LoadSceneNow(kGameSceneName);
    state.SetIterationTime(SecondsSince(start));
    state.PauseTiming();
    for (int i = 0; i < 5; ++i)
      stage.Frame();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_GameSceneReload)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace paw

BENCHMARK_MAIN();
