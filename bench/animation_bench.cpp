// Benchmarks of the animator: one evaluation of N bones playing a looping clip, alone and in
// a cross-fade, with the heap allocations made while it runs counted (target: none).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "engine/runtime.h"
#include "platform/animation.h"
#include "platform/engine.h"

namespace {
// Counts operator new while `counting` is raised; the measured loops raise it.
bool counting = false;
long allocations = 0;
}  // namespace

// The replacements pair with each other, but GCC sees free() after an inlined operator new and
// reports a mismatch.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  if (counting) ++allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
#pragma GCC diagnostic pop

namespace paw {
namespace {

// A looping clip of four position and rotation keys on each of `bones` bones, shifted in
// phase from bone to bone so that every bone sits between different keys.
std::shared_ptr<AnimationClip> Wave(int bones, float amplitude) {
  auto clip = std::make_shared<AnimationClip>();
  clip->loop = true;
  clip->length = 2;
  for (int b = 0; b < bones; ++b) {
    BoneTrack& track = clip->Bone("Bone" + std::to_string(b));
    for (int k = 0; k < 4; ++k) {
      const float t = 0.5f * static_cast<float>(k);
      const float phase = static_cast<float>(b + k);
      track.Position(t, {amplitude * static_cast<float>(k % 2), 0.1f * phase, 0});
      track.Rotation(t, Quat::AngleAxis(amplitude * 20 * phase, {0.3f, 1, 0.2f}));
    }
  }
  return clip;
}

Animator& Rig(int bones) {
  Animator& animator = GameObject::Create("Rig").AddComponent<Animator>();
  for (int b = 0; b < bones; ++b)
    GameObject::Create("Bone" + std::to_string(b), &animator.transform());
  animator.AddState("Idle", Wave(bones, 1));
  animator.AddState("Attack", Wave(bones, -2));
  return animator;
}

void Measure(benchmark::State& state, Animator& animator, int bones) {
  animator.Evaluate(1.0f / 60);  // binds the bones, outside the measurement
  allocations = 0;
  counting = true;
  for (auto _ : state)
    animator.Evaluate(1.0f / 60);
  counting = false;
  if (allocations != 0) state.SkipWithError("evaluation allocated");
  state.counters["allocations"] = static_cast<double>(allocations);
  state.counters["bone"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * bones,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// One state playing: the counter "bone" is the time per bone per frame.
void BM_EvaluateBones(benchmark::State& state) {
  Runtime runtime;
  const int bones = static_cast<int>(state.range(0));
  Animator& animator = Rig(bones);
  animator.Play("Idle");
  Measure(state, animator, bones);
}
BENCHMARK(BM_EvaluateBones)->Arg(16)->Arg(64)->Arg(256);

// Two states blended: a cross-fade long enough to last the whole run.
void BM_EvaluateBonesCrossFading(benchmark::State& state) {
  Runtime runtime;
  const int bones = static_cast<int>(state.range(0));
  Animator& animator = Rig(bones);
  animator.Play("Idle");
  animator.CrossFade("Attack", 1e9f);
  Measure(state, animator, bones);
  if (!animator.isInTransition()) state.SkipWithError("the cross-fade ended during the run");
}
BENCHMARK(BM_EvaluateBonesCrossFading)->Arg(16)->Arg(64)->Arg(256);

}  // namespace
}  // namespace paw

BENCHMARK_MAIN();
