// Benchmarks of the look-ups by type: GetComponent on an object of a few components (the
// query that physics and fighters make each step), the same for a family base class, and
// FindObjectsOfType over a scene of a thousand objects in which a handful match, as the
// renderer and the tools ask each frame.
#include <benchmark/benchmark.h>

#include "engine/runtime.h"
#include "platform/engine.h"
#include "platform/render.h"

namespace paw {
namespace {

constexpr int kObjects = 1000;
constexpr int kFighters = 2;

// A few component classes, so the queried one sits behind others as on a rigged body part.
class Marker : public Behaviour<Marker> {};
class Tagged : public Behaviour<Tagged> {};
class Weighed : public Behaviour<Weighed> {};
class Fighter : public Behaviour<Fighter> {};

// The shape of an object the physics looks at: its queried component comes last.
GameObject& SpawnPart(const char* name) {
  GameObject& go = GameObject::Create(name);
  go.AddComponent<Marker>();
  go.AddComponent<Tagged>();
  go.AddComponent<Weighed>();
  return go;
}

void BM_GetComponentBehindThree(benchmark::State& state) {
  Runtime runtime;
  GameObject& go = SpawnPart("Part");
  go.AddComponent<Fighter>();
  for (auto _ : state)
    benchmark::DoNotOptimize(go.GetComponent<Fighter>());
  if (!go.GetComponent<Fighter>()) state.SkipWithError("the component was not found");
}
BENCHMARK(BM_GetComponentBehindThree);

// A miss walks every component: the worst case of a query.
void BM_GetComponentMiss(benchmark::State& state) {
  Runtime runtime;
  GameObject& go = SpawnPart("Part");
  for (auto _ : state)
    benchmark::DoNotOptimize(go.GetComponent<Fighter>());
  if (go.GetComponent<Fighter>()) state.SkipWithError("a component was found that is not there");
}
BENCHMARK(BM_GetComponentMiss);

// A query for the base class of a family (the renderers), matched by a derived component.
void BM_GetComponentOfBaseClass(benchmark::State& state) {
  Runtime runtime;
  GameObject& go = SpawnPart("Part");
  go.AddComponent<MeshRenderer>();
  for (auto _ : state)
    benchmark::DoNotOptimize(go.GetComponent<Renderer>());
  if (!go.GetComponent<Renderer>()) state.SkipWithError("the renderer was not found");
}
BENCHMARK(BM_GetComponentOfBaseClass);

// FindObjectsOfType of two fighters among a thousand other objects, every frame.
void BM_FindObjectsOfTypeInAThousand(benchmark::State& state) {
  Runtime runtime;
  for (int i = 0; i < kObjects; ++i) {
    GameObject& go = SpawnPart("Part");
    if (i % (kObjects / kFighters) == 0) go.AddComponent<Fighter>();
  }
  for (auto _ : state)
    benchmark::DoNotOptimize(FindObjectsOfType<Fighter>());
  if (FindObjectsOfType<Fighter>().size() != kFighters)
    state.SkipWithError("the fighters were not found");
}
BENCHMARK(BM_FindObjectsOfTypeInAThousand)->Unit(benchmark::kMicrosecond);

void BM_FindObjectOfTypeInAThousand(benchmark::State& state) {
  Runtime runtime;
  for (int i = 0; i < kObjects; ++i)
    SpawnPart("Part");
  GameObject::Create("Last").AddComponent<Fighter>();
  for (auto _ : state)
    benchmark::DoNotOptimize(FindObjectOfType<Fighter>());
  if (!FindObjectOfType<Fighter>()) state.SkipWithError("the fighter was not found");
}
BENCHMARK(BM_FindObjectOfTypeInAThousand)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace paw

BENCHMARK_MAIN();
