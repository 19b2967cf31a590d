// Benchmarks of the component runtime: what one frame costs per component, how long a
// scene of a thousand objects takes to load (the old scene's teardown included, as in a
// stage restart), and what starting and ending a routine costs.
#include <benchmark/benchmark.h>

#include "engine/runtime.h"
#include "platform/engine.h"

namespace paw {
namespace {

constexpr int kObjects = 1000;

// The cheapest component there is: the cost measured is the runtime's own.
class Idle : public Behaviour<Idle> {
 public:
  void FixedUpdate() override {}
  void Update() override {}
};

void SpawnIdle() {
  for (int i = 0; i < kObjects; ++i)
    GameObject::Create("Idle").AddComponent<Idle>();
}

// One frame with one fixed step over 1,000 idle components. The counter
// component_frame is the time per component per frame (target: under 50 ns).
void BM_FrameOf1000Components(benchmark::State& state) {
  Runtime runtime;
  SpawnIdle();
  const double dt = Time::fixedDeltaTime();  // exactly one step a frame
  runtime.Frame(dt);                         // Start runs here, outside the measurement
  for (auto _ : state)
    runtime.Frame(dt);
  if (runtime.lastFixedSteps() != 1) state.SkipWithError("a frame did not run exactly one step");
  state.counters["component_frame"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kObjects,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameOf1000Components);

// LoadSceneNow of a registered 1,000-object scene over a loaded one (target: under 2 ms).
void BM_LoadScene1000Objects(benchmark::State& state) {
  Runtime runtime;
  SceneManager::Register("Bench.ThousandIdle", SpawnIdle);
  runtime.LoadSceneNow("Bench.ThousandIdle");
  for (auto _ : state)
    runtime.LoadSceneNow("Bench.ThousandIdle");
  if (runtime.objectCount() != kObjects) state.SkipWithError("the scene did not hold its objects");
  state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_LoadScene1000Objects)->Unit(benchmark::kMillisecond);

// Starts a routine that waits one frame and ends, as a fighter's state routine does at
// each state change.
class Starter : public Behaviour<Starter> {
 public:
  Routine OneFrame() { co_await NextFrame{}; }
};

// 100 routines started and, one frame later, ended and cleared away, per iteration: the
// cost of a routine's life outside its own body (its slot, its frame, its handle, the
// runner's lists). Counter routine_life: time per routine.
void BM_StartAndEndRoutines(benchmark::State& state) {
  constexpr int kRoutines = 100;
  Runtime runtime;
  auto& starter = GameObject::Create("Starter").AddComponent<Starter>();
  const double dt = Time::fixedDeltaTime();
  runtime.Frame(dt);
  for (auto _ : state) {
    for (int i = 0; i < kRoutines; ++i)
      starter.StartRoutine(starter.OneFrame());
    runtime.Frame(dt);  // every one of them ends here
  }
  if (runtime.routines().count() != 0) state.SkipWithError("routines were left running");
  state.counters["routine_life"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kRoutines,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StartAndEndRoutines);

}  // namespace
}  // namespace paw

BENCHMARK_MAIN();
