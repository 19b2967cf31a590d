// The physics of a real fight: "CatSparring" with both cats striking (the player's cat taps
// whenever it can strike, the opponent strikes on its own timer), energies high enough
// that the round never ends, so strikes land, paws and heads meet bodies and the cats'
// feet stand on the floor. Every case lets the fight run two seconds first.
//
// BM_FightPhysicsPhase: the frame's physics phase (the sync of the components to Bullet,
// Bullet's step, the write-back, the joint checks and the contact read); the contact
// dispatch is the counter contacts_us.
// BM_FightRawBulletStep: stepSimulation of that very Bullet world (same bodies, shapes,
// constraints, contacts and collision filter) with nothing of the runtime around it, in a
// loop of its own after the same two seconds of fight: one step an iteration, as the
// frames above take one step each (not an extra step after a frame, which doubles the
// world's work and leaves it in another state).
// The ratio of the two is the cost of the runtime's physics (target: at most 1.08).
// BM_HundredRayCasts: a hundred camera rays (Physics::Raycast) between two frames, as a
// frame of the game might cast; its counter per_physics_step is that cost over one physics
// phase (target: below 1).
#include <benchmark/benchmark.h>

#include <chrono>

#include "backends/bullet/bullet_physics.h"
#include "backends/bullet/bullet_world.h"
#include "engine/runtime.h"
#include "fighters/cat.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "scenes/cat_sparring_scene.h"

namespace paw {
namespace {

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Fight {
  Fight() {
    RegisterCatSparring();
    Settings::SetFromText("CatSparring.playerEnergy", "1000000000");
    Settings::SetFromText("CatSparring.enemyEnergy", "1000000000");
    runtime.AddSubsystem(physics);
    runtime.WatchPhaseTimes(true);
    Screen::SetSize(540, 960);  // a portrait phone, as the game is laid out for
    Random::InitState(7);
    runtime.LoadSceneNow(kCatSparringScene);
    for (Cat* c : FindObjectsOfType<Cat>())
      if (c->isPlayer) player = Ref<Cat>(c);
    for (int i = 0; i < 120; ++i)
      Frame();
  }
  ~Fight() { runtime.RemoveSubsystem(physics); }
  void Frame() {
    if (player && player->currentState == CatState::Normal) runtime.nextInput().pointerDown = true;
    runtime.Frame(Time::fixedDeltaTime());
    contactEvents += static_cast<double>(physics.world().contacts().events.size());
  }

  Runtime runtime;
  BulletPhysics physics;
  Ref<Cat> player;
  double contactEvents = 0;
};

void BM_FightPhysicsPhase(benchmark::State& state) {
  Fight f;
  f.contactEvents = 0;
  double contacts = 0;
  for (auto _ : state) {
    f.Frame();
    state.SetIterationTime(f.runtime.lastPhaseTimes().physics);
    contacts += f.runtime.lastPhaseTimes().contacts;
  }
  if (f.runtime.lastFixedSteps() != 1) state.SkipWithError("a frame did not run exactly one step");
  const double n = static_cast<double>(state.iterations());
  state.counters["contact_events"] = f.contactEvents / n;
  state.counters["contacts_us"] = contacts / n * 1e6;
}
BENCHMARK(BM_FightPhysicsPhase)->UseManualTime();

void BM_FightRawBulletStep(benchmark::State& state) {
  Fight f;
  btDiscreteDynamicsWorld& world = f.physics.world().dynamicsWorld();
  const float dt = Time::fixedDeltaTime();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    world.stepSimulation(dt, 0);
    state.SetIterationTime(SecondsSince(start));
  }
  state.counters["bodies"] = static_cast<double>(world.getNumCollisionObjects());
  state.counters["constraints"] = static_cast<double>(world.getNumConstraints());
}
BENCHMARK(BM_FightRawBulletStep)->UseManualTime();

void BM_HundredRayCasts(benchmark::State& state) {
  Fight f;
  Camera* camera = FindObjectOfType<Camera>();
  if (!camera) return state.SkipWithError("the scene has no camera");
  double physics = 0, rays = 0;
  int hits = 0;
  for (auto _ : state) {
    f.Frame();
    physics += f.runtime.lastPhaseTimes().physics;
    const auto start = std::chrono::steady_clock::now();
    // Camera rays through a 10 x 10 grid over the screen, as taps on the fight would pick.
    for (int i = 0; i < 100; ++i) {
      const Vec3 screen{Screen::width() * (0.05f + 0.1f * static_cast<float>(i % 10)),
                        Screen::height() * (0.05f + 0.1f * static_cast<float>(i / 10)), 0};
      RaycastHit hit;
      hits += Physics::Raycast(camera->ScreenPointToRay(screen), hit);
    }
    const double took = SecondsSince(start);
    rays += took;
    state.SetIterationTime(took);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["hits_per_frame"] = hits / n;
  state.counters["per_physics_step"] = rays / physics;
  state.counters["physics_us"] = physics / n * 1e6;
}
BENCHMARK(BM_HundredRayCasts)->UseManualTime();

}  // namespace
}  // namespace paw

BENCHMARK_MAIN();
