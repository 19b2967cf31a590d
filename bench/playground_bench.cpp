// "Playground" under fire: sixty seconds of simulated frames at 60 frames a second, headless,
// with the pointer held over the soft props in turn and the thrower throwing ten balls a
// second at them, each ball striking fast enough to dent. The figure is how steady the frame
// is: the 99th percentile of the frame's wall time over its median (target: at most 2).
// Frames take a fraction of a millisecond, so on a shared machine another process taking the
// core for a moment makes a p99 frame by itself; the same ratio over the frame's own CPU
// time (of this thread) leaves that out and says what the frame's work costs.
//
// BM_PlaygroundFrameTimeUnderDents/dents:0 is the control: the same run with props that do
// not dent, so the two say what the dents add to the frame.
//
// Counters: p99_over_median (wall); cpu_p99_over_median; median_ms and p99_ms (wall);
// throws; strikes (balls that met a prop at denting speed); dents (frames in which a prop's
// mesh changed, summed over the props).
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "backends/bullet/bullet_physics.h"
#include "effects/b_soft_body.h"
#include "effects/object_thrower.h"
#include "engine/runtime.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "scenes/playground_scene.h"

namespace paw {
namespace {

double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

constexpr double kFrame = 1.0 / 60.0;
constexpr int kFrames = 60 * 60;
// At 60 frames a second a rate of 11 passes the thrower's 60 every sixth frame.
constexpr int kTenThrowsASecond = 11;
// The pointer moves to the next prop every this many frames.
constexpr int kFramesPerProp = 90;
constexpr float kDentingSpeed = 4;  // the soft bodies' default slowest denting strike

// Counts balls that strike its prop at denting speed.
class StrikeCounter : public Behaviour<StrikeCounter> {
 public:
  int strikes = 0;
  void OnCollisionEnter(const Collision& c) override {
    if (c.gameObject->layer == LayerMask::NameToLayer("Ball") &&
        c.relativeVelocity.magnitude() >= kDentingSpeed)
      ++strikes;
  }
};

// Watches one prop's working mesh: a new mesh or a new revision is a change.
struct MeshWatch {
  Ref<GameObject> prop;
  const Mesh* mesh = nullptr;
  std::uint64_t revision = 0;

  bool Changed() {
    auto* filter = prop ? prop->GetComponent<MeshFilter>() : nullptr;
    const Mesh* now = filter ? filter->sharedMesh.get() : nullptr;
    const std::uint64_t rev = now ? now->revision() : 0;
    const bool changed = now != mesh || rev != revision;
    mesh = now;
    revision = rev;
    return changed;
  }
};

double Percentile(std::vector<double> values, double fraction) {
  std::sort(values.begin(), values.end());
  const size_t at = static_cast<size_t>(fraction * static_cast<double>(values.size() - 1));
  return values[at];
}

void BM_PlaygroundFrameTimeUnderDents(benchmark::State& state) {
  SceneManager::Register(kPlaygroundScene, &BuildPlaygroundScene);
  for (auto _ : state) {
    Runtime runtime;
    BulletPhysics physics;
    runtime.AddSubsystem(physics);
    Screen::SetSize(540, 960);
    runtime.LoadSceneNow(kPlaygroundScene);
    FindObjectOfType<ObjectThrower>()->throwRate = kTenThrowsASecond;
    Camera* camera = GameObject::FindWithTag("MainCamera")->GetComponent<Camera>();

    std::vector<MeshWatch> watches;
    std::vector<StrikeCounter*> counters;
    for (const char* name : {"JellyCube", "Cushion", "Drum"}) {
      GameObject* prop = GameObject::Find(name);
      watches.push_back({Ref<GameObject>(prop)});
      watches.back().Changed();
      counters.push_back(&prop->AddComponent<StrikeCounter>());
      // The control run: the same throws and strikes, but no strike is fast enough to dent.
      if (state.range(0) == 0)
        for (BSoftBody* soft : prop->GetComponents<BSoftBody>())
          soft->minSoftVelocity = std::numeric_limits<float>::infinity();
    }

    std::vector<double> times, cpuTimes;
    times.reserve(kFrames);
    cpuTimes.reserve(kFrames);
    int dents = 0, throws = 0;
    std::uint64_t newestBall = 0;
    for (int frame = 0; frame < kFrames; ++frame) {
      const GameObject& target =
          *watches[static_cast<size_t>(frame / kFramesPerProp) % watches.size()].prop;
      const Vec3 screen = camera->WorldToScreenPoint(target.transform().position());
      runtime.nextInput().pointerHeld = true;
      runtime.nextInput().pointerPosition = {screen.x, screen.y, 0};
      const double cpuStart = ThreadCpuSeconds();
      const auto start = std::chrono::steady_clock::now();
      runtime.Frame(kFrame);
      times.push_back(
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      cpuTimes.push_back(ThreadCpuSeconds() - cpuStart);
      for (MeshWatch& watch : watches)
        dents += watch.Changed() ? 1 : 0;
      // A thrown ball is a child newer than every one seen before (ids only grow).
      if (GameObject* thrown = GameObject::Find("Throwables"))
        for (Transform* ball : thrown->transform().children())
          if (ball->instanceId() > newestBall) {
            newestBall = ball->instanceId();
            ++throws;
          }
    }

    int strikes = 0;
    for (StrikeCounter* counter : counters)
      strikes += counter->strikes;
    const double median = Percentile(times, 0.5), p99 = Percentile(times, 0.99);
    state.counters["p99_over_median"] = p99 / median;
    state.counters["cpu_p99_over_median"] = Percentile(cpuTimes, 0.99) / Percentile(cpuTimes, 0.5);
    state.counters["median_ms"] = median * 1e3;
    state.counters["p99_ms"] = p99 * 1e3;
    state.counters["strikes"] = strikes;
    state.counters["dents"] = dents;
    state.counters["throws"] = throws;
    runtime.RemoveSubsystem(physics);
  }
}
BENCHMARK(BM_PlaygroundFrameTimeUnderDents)
    ->ArgName("dents")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
}  // namespace paw

BENCHMARK_MAIN();
