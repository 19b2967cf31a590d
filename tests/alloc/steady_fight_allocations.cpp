// A steady fight allocates nothing: frames of bodies striking and lying on the floor, with
// their contacts handed to components, make no heap allocation once the fight is warm.
// This executable replaces the global operator new with a counting one, which is why it
// is built apart from the other tests.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/runtime.h"
#include "fighters/cat.h"
#include "platform/haptics.h"
#include "platform/physics.h"
#include "scenes/cat_sparring_scene.h"
#include "tests/support/physics_fixture.h"

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

void* Allocate(std::size_t size) {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) {
  return Allocate(size);
}
void* operator new[](std::size_t size) {
  return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}

namespace paw {
namespace {

/// Heap allocations made while `frames` runs.
template <class F>
long AllocationsDuring(F&& frames) {
  allocations = 0;
  counting = true;
  frames();
  counting = false;
  return allocations.load();
}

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
// What is counted is the physics of every step (the sync, Bullet's step, the contact read
// and the dispatch with the cats' own handlers); the cats' state changes start routines,
// whose frames are the game's to allocate.
TEST_F(SteadyFight, CatSparringPhysicsStepsAllocateNothing) {
  Services::Set<IHaptics>(std::make_unique<QuietHaptics>());
  RegisterCatSparring();
  // Energy enough for the whole run: the round goes on.
  ASSERT_FALSE(Settings::SetFromText("CatSparring.playerEnergy", "1000000"));
  ASSERT_FALSE(Settings::SetFromText("CatSparring.enemyEnergy", "1000000"));
  SetFrameDelta(1.0 / 60.0);
  Random::InitState(7);
  runtime().LoadSceneNow(kCatSparringScene);
  Cat* player = nullptr;
  for (Cat* c : FindObjectsOfType<Cat>())
    if (c->isPlayer) player = c;
  ASSERT_TRUE(player);
  int strikes = 0;
  auto fight = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      if (player->currentState == CatState::Normal) {
        runtime().nextInput().pointerDown = true;
        ++strikes;
      }
      Step();
    }
  };
  fight(600);
  strikes = 0;
  PhysicsSlotsWindow window;
  runtime().AddSubsystem(window);
  allocations = 0;
  fight(600);
  runtime().RemoveSubsystem(window);
  EXPECT_GT(strikes, 3);
  EXPECT_EQ(allocations.load(), 0);
}

}  // namespace
}  // namespace paw
