// A soft prop of 10,000 vertices (a drum head two units across) struck as a fight strikes it.
//
// BM_ContactDent: one contact of a ball (mass 1, radius 0.5) at 12 or 6 units per second: the dent
// pass through the grid, the incremental normals, the bounds and the collider's refit over the
// moved vertices, as the next physics step makes it. BM_ContactDentCold is the same strike with
// the caches flushed before it, as a fight meets it: a prop is struck a few times a second, and
// the frames between push its data out. Its ratio to BM_PositionsCopyCold (a memcpy of the
// mesh's positions, the caches flushed the same way) has a target of at most 6. Both cold
// benchmarks time only the measured part, by the clock around it (manual time), so the flush
// and its bookkeeping stay out of both; the hot pair (BM_ContactDent/12 over
// BM_PositionsCopyHot) is timed the usual way, for reference.
// BM_ColliderRefit / BM_ColliderRebuild: the refit of the collider's tree after one such dent
// against building the same shape from scratch (target at most 0.01).
// BM_NormalsIncremental / BM_NormalsFull: smoothing-angle normals after a dent that moved 1 %
// of the vertices, against the whole calculation (target at most 0.05); BM_NormalsFullGrouped
// is the whole calculation with the position groups already made, for reference.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "backends/bullet/bullet_shape.h"
#include "backends/bullet/physics_access.h"
#include "effects/b_soft_body.h"
#include "engine/runtime.h"
#include "platform/mesh_normals.h"
#include "platform/physics.h"
#include "platform/render.h"

namespace paw {
namespace {

// 100 x 100 vertices, 0.0202 apart.
std::shared_ptr<Mesh> DrumHead() {
  return MeshBuilder::Plane(2, 99);
}

struct StruckProp {
  explicit StruckProp(float ballSpeed = 12) : speed(ballSpeed) {
    GameObject& go = GameObject::Create("Drum");
    go.AddComponent<MeshFilter>().sharedMesh = DrumHead();
    go.AddComponent<MeshRenderer>();
    soft = Ref<BSoftBody>(&go.AddComponent<BSoftBody>());
    btTransform pose;
    shape = BulletShape::ForStatic(*soft->meshCollider(), pose);
    GameObject& ball = GameObject::Create("Ball");
    ball.transform().localPosition = {0, 1, 0};
    hit.gameObject = &ball;
    hit.rigidbody = &ball.AddComponent<Rigidbody>();
    hit.collider = &ball.AddComponent<SphereCollider>();
    hit.contacts.push_back({{0, 0, 0}, {0, 1, 0}, 0, soft->meshCollider(), hit.collider});
    Strike(0);  // the first dent sets every normal; the rest are the steady case
  }
  // Strikes at one of a few places on the head, down and up by turns so that it stays flat
  // on the whole.
  void Strike(int n) {
    static constexpr Vec3 kPlaces[] = {
        {0, 0, 0}, {0.4f, 0, -0.3f}, {-0.5f, 0, 0.2f}, {0.1f, 0, 0.6f}};
    hit.contacts[0].point = kPlaces[(n / 2) % 4];
    hit.relativeVelocity = {0, n % 2 == 0 ? -speed : speed, 0};
    soft->DeformWithCollision(hit);
  }
  // What the physics step does with the collider's report.
  bool Refit() {
    MeshCollider& collider = *soft->meshCollider();
    return shape->RefitVertices(collider, PhysicsAccess::TakeChangedVertices(collider));
  }

  float speed;
  Runtime runtime;
  Ref<BSoftBody> soft;
  std::unique_ptr<BulletShape> shape;
  Collision hit;
};

// The share of the vertices that one more strike moves.
double MovedShare(const Mesh& mesh, StruckProp& prop) {
  const std::vector<Vec3> before = mesh.vertices();
  prop.Strike(0);
  int moved = 0;
  for (size_t i = 0; i < before.size(); ++i)
    moved += before[i] == mesh.vertices()[i] ? 0 : 1;
  return static_cast<double>(moved) / static_cast<double>(before.size());
}

// Pushes the caches' contents out: 32 MB written, as large as the shared cache.
class CacheFlush {
 public:
  void operator()() {
    std::memset(bytes_.data(), ++salt_, bytes_.size());
    benchmark::ClobberMemory();
  }

 private:
  std::vector<char> bytes_ = std::vector<char>(32u << 20);
  char salt_ = 0;
};

// Runs `measured` once an iteration after a flush, timing it alone by the clock.
template <class Measured>
void TimeCold(benchmark::State& state, Measured&& measured) {
  CacheFlush flush;
  for (auto _ : state) {
    flush();
    const auto start = std::chrono::steady_clock::now();
    measured();
    const auto stop = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
  }
}

// Iterations of a cold benchmark: each one flushes 32 MB first, which takes a thousand times
// longer than what it measures.
constexpr int kColdIterations = 2000;

void BM_ContactDent(benchmark::State& state) {
  StruckProp prop(static_cast<float>(state.range(0)));
  int n = 1, fallbacks = 0;
  for (auto _ : state) {
    prop.Strike(n++);
    fallbacks += prop.Refit() ? 0 : 1;
  }
  state.counters["rebuilds"] = fallbacks;
  state.counters["moved_share"] = MovedShare(*prop.soft->workingMesh(), prop);
}
// 12 units per second moves about 3.4 % of the vertices (radius 0.21), 6 about 0.9 %.
BENCHMARK(BM_ContactDent)->Arg(12)->Arg(6);

void BM_ContactDentCold(benchmark::State& state) {
  StruckProp prop(static_cast<float>(state.range(0)));
  int n = 1, fallbacks = 0;
  TimeCold(state, [&] {
    prop.Strike(n++);
    fallbacks += prop.Refit() ? 0 : 1;
  });
  state.counters["rebuilds"] = fallbacks;
  state.counters["moved_share"] = MovedShare(*prop.soft->workingMesh(), prop);
}
BENCHMARK(BM_ContactDentCold)->Arg(12)->UseManualTime()->Iterations(kColdIterations);

struct PositionsCopy {
  void operator()() {
    std::memcpy(copy.data(), positions.data(), positions.size() * sizeof(Vec3));
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  const std::vector<Vec3> positions = DrumHead()->vertices();
  std::vector<Vec3> copy = std::vector<Vec3>(positions.size());
};

void BM_PositionsCopyCold(benchmark::State& state) {
  PositionsCopy copy;
  TimeCold(state, copy);
}
void BM_PositionsCopyHot(benchmark::State& state) {
  PositionsCopy copy;
  for (auto _ : state)
    copy();
}
BENCHMARK(BM_PositionsCopyCold)->UseManualTime()->Iterations(kColdIterations);
BENCHMARK(BM_PositionsCopyHot);

void BM_ColliderRefit(benchmark::State& state) {
  StruckProp prop;
  prop.Refit();
  int n = 1, fallbacks = 0;
  for (auto _ : state) {
    state.PauseTiming();
    prop.Strike(n++);
    state.ResumeTiming();
    fallbacks += prop.Refit() ? 0 : 1;
  }
  state.counters["rebuilds"] = fallbacks;
}
BENCHMARK(BM_ColliderRefit);

void BM_ColliderRebuild(benchmark::State& state) {
  StruckProp prop;
  for (auto _ : state) {
    btTransform pose;
    auto shape = BulletShape::ForStatic(*prop.soft->meshCollider(), pose);
    benchmark::DoNotOptimize(shape.get());
  }
}
BENCHMARK(BM_ColliderRebuild);

// The drum head with its normals set, and the 1 % of its vertices nearest the middle.
struct DentedHead {
  DentedHead() {
    normals.Build(mesh, 60);
    normals.ComputeAll(mesh);
    const float r2 = 0.114f * 0.114f;
    for (int i = 0; i < static_cast<int>(mesh.vertices().size()); ++i) {
      Vec3 p = mesh.vertices()[static_cast<size_t>(i)];
      const float q = p.sqrMagnitude();
      if (q < r2) {
        mesh.SetVertex(i, p + Vec3{0, -(r2 - q) * 4, 0});
        moved.push_back(i);
      }
    }
  }
  Mesh mesh = *DrumHead();
  SmoothingAngleNormals normals;
  std::vector<int> moved;
};

void BM_NormalsIncremental(benchmark::State& state) {
  DentedHead head;
  for (auto _ : state) {
    head.normals.Update(head.mesh, head.moved);
    benchmark::ClobberMemory();
  }
  state.counters["moved_share"] =
      static_cast<double>(head.moved.size()) / static_cast<double>(head.mesh.vertices().size());
}
BENCHMARK(BM_NormalsIncremental);

void BM_NormalsFull(benchmark::State& state) {
  DentedHead head;
  for (auto _ : state) {
    RecalculateNormalsSmoothingAngle(head.mesh, 60);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_NormalsFull);

void BM_NormalsFullGrouped(benchmark::State& state) {
  DentedHead head;
  for (auto _ : state) {
    head.normals.ComputeAll(head.mesh);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_NormalsFullGrouped);

}  // namespace
}  // namespace paw

BENCHMARK_MAIN();
