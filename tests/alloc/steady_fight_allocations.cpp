// A steady fight allocates nothing: frames of bodies striking and lying on the floor, with
// their contacts handed to components, make no heap allocation once the fight is warm.
// This executable replaces the global operator new with a counting one
// (allocation_counter.cpp), which is why it is built apart from the other tests.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include <SDL.h>

#include "app/fight_trace.h"
#include "app/trace_writer.h"
#include "backends/gl/gl_renderer.h"
#include "backends/sdl/sdl_window.h"
#include "engine/runtime.h"
#include "fighters/cat.h"
#include "platform/haptics.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "scenes/cat_sparring_scene.h"
#include "tests/alloc/allocation_counter.h"
#include "tests/support/physics_fixture.h"
#include "tests/support/temp_dir.h"

namespace paw {
namespace {

// Counts the contacts it hears, without allocating.
class ContactCounter : public Behaviour<ContactCounter> {
 public:
  void OnCollisionEnter(const Collision& c) override {
    ++begins;
    points += c.contactCount();
  }
  void OnCollisionStay(const Collision& c) override {
    ++stays;
    points += c.contactCount();
  }
  long begins = 0, stays = 0, points = 0;
};

// Drops its ball from the same height again every `period` steps: a strike that lands
// over and over.
class Dropper : public Behaviour<Dropper> {
 public:
  void FixedUpdate() override {
    if (++step_ % period) return;
    ball->transform().SetPositionAndRotation(from, Quat{});
    ball->GetComponent<Rigidbody>()->SetVelocity({0, -2, 0});
  }
  GameObject* ball = nullptr;
  Vec3 from;
  int period = 40;

 private:
  int step_ = 0;
};

class SteadyFight : public ::testing::Test, public PhysicsFixture {};

TEST_F(SteadyFight, BodiesStrikingAndLyingOnTheFloorAllocateNothingPerFrame) {
  SpawnFloor().AddComponent<ContactCounter>();
  // A fighter lying on the floor: a torso with a head on a character joint and a paw on a
  // spring, and a crate beside it.
  GameObject& torso = SpawnBox("Torso", {0, 0.5f, 0}, {0.8f, 1, 0.8f}, 4);
  auto& lying = torso.AddComponent<ContactCounter>();
  GameObject& head = SpawnSphere("Head", {0, 1.3f, 0}, 0.3f, 1);
  auto& neck = head.AddComponent<CharacterJoint>();
  neck.connectedBody = Ref<Rigidbody>(torso.GetComponent<Rigidbody>());
  neck.anchor = {0, -0.3f, 0};
  GameObject& paw = SpawnSphere("Paw", {0.6f, 0.5f, 0}, 0.15f, 0.5f);
  paw.AddComponent<SpringJoint>().connectedBody = Ref<Rigidbody>(torso.GetComponent<Rigidbody>());
  SpawnBox("Crate", {1.5f, 0.25f, 0}, {0.5f, 0.5f, 0.5f}, 1);
  // Strikes: a ball dropped onto the torso's shoulder and one onto the crate, out of beat.
  GameObject& hammer = SpawnSphere("Hammer", {0.2f, 2.5f, 0}, 0.2f, 2);
  auto& landing = hammer.AddComponent<ContactCounter>();
  auto& strikes = GameObject::Create("Strikes").AddComponent<Dropper>();
  strikes.ball = &hammer;
  strikes.from = {0.2f, 2.5f, 0};
  GameObject& pebble = SpawnSphere("Pebble", {1.5f, 2, 0}, 0.1f, 0.5f);
  auto& pebbles = GameObject::Create("Pebbles").AddComponent<Dropper>();
  pebbles.ball = &pebble;
  pebbles.from = {1.5f, 2, 0};
  pebbles.period = 27;
  Simulate(4);  // warm: every pair the fight makes has been made

  const long landed = landing.begins, lain = lying.stays;
  const long allocated = AllocationsDuring([&] { Simulate(4); });
  EXPECT_GE(landing.begins, landed + 4) << "strikes keep landing";
  EXPECT_GE(lying.stays, lain + 150) << "the torso lies on the floor throughout";
  EXPECT_EQ(allocated, 0);
}

// Turns the counter on for the physics slots of each step: from before the step until the
// step's contacts have been dispatched and the world has taken in what came meanwhile.
class PhysicsSlotsWindow final : public Subsystem {
 public:
  void BeforePhysicsStep(float) override { counting = true; }
  void AfterContacts() override { counting = false; }
};

// Plays nothing and keeps nothing.
class QuietHaptics final : public IHaptics {
 public:
  void Play(HapticPattern) override {}
};

// The game's own scene: two cats sparring, the player's cat tapping whenever it can strike.
// The energies are large enough that the round goes on however long the test plays.
class CatSparringFight : public ::testing::Test, public PhysicsFixture {
 protected:
  void SetUp() override {
    Services::Set<IHaptics>(std::make_unique<QuietHaptics>());
    RegisterCatSparring();
    ASSERT_FALSE(Settings::SetFromText("CatSparring.playerEnergy", "1000000"));
    ASSERT_FALSE(Settings::SetFromText("CatSparring.enemyEnergy", "1000000"));
    SetFrameDelta(1.0 / 60.0);
    Random::InitState(7);
    runtime().LoadSceneNow(kCatSparringScene);
    for (Cat* c : FindObjectsOfType<Cat>())
      (c->isPlayer ? player : enemy) = c;
    ASSERT_TRUE(player && enemy);
  }

  /// Plays `frames` frames; `perFrame` runs after each one.
  template <class F>
  void Fight(int frames, F&& perFrame) {
    for (int i = 0; i < frames; ++i) {
      if (player->currentState == CatState::Normal) {
        runtime().nextInput().pointerDown = true;
        ++strikes;
      }
      Step();
      perFrame();
    }
  }
  void Fight(int frames) {
    Fight(frames, [] {});
  }

  Cat* player = nullptr;
  Cat* enemy = nullptr;
  int strikes = 0;
};

// What is counted is the physics of every step (the sync, Bullet's step, the contact read
// and the dispatch with the cats' own handlers).
TEST_F(CatSparringFight, PhysicsStepsAllocateNothing) {
  Fight(600);
  strikes = 0;
  PhysicsSlotsWindow window;
  runtime().AddSubsystem(window);
  allocations = 0;
  Fight(600);
  runtime().RemoveSubsystem(window);
  EXPECT_GT(strikes, 3);
  EXPECT_EQ(allocations.load(), 0);
}

// Whole frames: input, steps, updates, the cats' state routines (a new one at every state
// change) and the end of the frame. Once every kind of routine has run a few times, their
// slots and frames are reused and nothing reaches the heap.
TEST_F(CatSparringFight, WholeFramesAllocateNothing) {
  Fight(600);  // warm: every state routine of both cats has started and ended
  strikes = 0;
  int attacksBegun = 0, attacksEnded = 0;
  CatState last = player->currentState;
  const float playerEnergy = player->energy, enemyEnergy = enemy->energy;
  const long allocated = AllocationsDuring([&] {
    Fight(600, [&] {
      if (last != CatState::Attack && player->currentState == CatState::Attack) ++attacksBegun;
      if (last == CatState::Attack && player->currentState == CatState::Normal) ++attacksEnded;
      last = player->currentState;
    });
  });
  EXPECT_GT(strikes, 10);
  EXPECT_GT(attacksBegun, 10) << "the player's cat goes from Normal to Attack again and again";
  EXPECT_GT(attacksEnded, 10) << "and back to Normal";
  EXPECT_TRUE(player->energy < playerEnergy || enemy->energy < enemyEnergy) << "hits land";
  EXPECT_EQ(allocated, 0);
}

// With the fight's trace watching, the frames in which it writes (a cat's state or energy
// changed, so it makes event lines) allocate nothing, as the frames between them.
TEST_F(CatSparringFight, WithTheTraceFramesThatWriteEventsAllocateNothing) {
  TempDir dir("pawstrike-alloc-trace");
  TraceWriter trace(dir.path() / "t.jsonl");
  FightTrace watching(trace, runtime(), physics(), nullptr);
  Fight(600);
  long frames = 0, frameAllocations = 0, writingFrames = 0, writingAllocations = 0;
  std::uint64_t lines = trace.linesWritten();
  allocations = 0;
  counting = true;
  Fight(600, [&] {
    counting = false;
    const bool writes = trace.linesWritten() != lines;
    lines = trace.linesWritten();
    ++frames;
    frameAllocations += allocations;
    if (writes) {
      ++writingFrames;
      writingAllocations += allocations;
    }
    allocations = 0;
    counting = true;
  });
  counting = false;
  EXPECT_GT(writingFrames, 10) << "states and energies change throughout";
  EXPECT_EQ(writingAllocations, 0) << "in " << writingFrames << " frames that wrote events";
  EXPECT_EQ(frameAllocations, 0) << "in " << frames << " frames";
}

// The window's drawing of the fight: the shadow maps, the kept picture of what stands still
// with the cats drawn over it, the edge filter and the copy to the window. Once every shader
// has been made and the kept picture drawn, a frame's drawing reaches the heap not once.
TEST_F(CatSparringFight, TheRendererDrawsTheFightWithoutAllocating) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no display: " << SDL_GetError();
  SdlWindow window(SdlWindow::Options{"alloc", 270, 480, /*hidden=*/true, /*vsync=*/false});
  GlRenderer renderer;
  Screen::SetSize(270, 480);
  auto draw = [&] {
    renderer.DrawScene(270, 480);
    renderer.Present(270, 480);
  };
  Fight(300, draw);  // warm: the cats have struck and been struck, the background has settled
  ASSERT_GE(renderer.stillRedraws(), 1) << "the kept picture is in use";
  long drawAllocations = 0;
  Fight(300, [&] {
    allocations = 0;
    counting = true;
    draw();
    counting = false;
    drawAllocations += allocations;
  });
  EXPECT_GT(renderer.lastDrawCount(), 5);
  EXPECT_EQ(drawAllocations, 0);
}

}  // namespace
}  // namespace paw
