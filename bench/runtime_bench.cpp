// Benchmarks of the component runtime: what one frame costs per component, and how long a
// scene of a thousand objects takes to load (the old scene's teardown included, as in a
// stage restart).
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

}  // namespace
}  // namespace paw

BENCHMARK_MAIN();
