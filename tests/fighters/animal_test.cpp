// The animal: its clock against physics time, the hurting window of an attack frame by
// frame, its attack odds, and when a loss of energy ends it.
#include "fighters/animal.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/support/recording_animation_player.h"
#include "tests/support/recording_haptics.h"
#include "tests/support/recording_puppet.h"
#include "tests/support/scene_fixture.h"

namespace paw {
namespace {

// Steps and frames of 1/64 s, so every clock value below is exact.
constexpr float kStep = 1.0f / 64;

// Drives one animal with recorders in place of its animation player, puppet and haptics. Tests
// step the scene and compare the state, the clock and the recorded calls.
class AnimalTest : public ::testing::Test {
 protected:
  AnimalTest() {
    // Step and frame have the same length, so one scene step runs one physics step unless a test
    // changes the frame delta.
    Time::SetFixedDeltaTime(kStep);
    scene.SetFrameDelta(kStep);
    auto h = std::make_unique<RecordingHaptics>();
    haptics = h.get();
    Services::Set<IHaptics>(std::move(h));
    GameObject& root = GameObject::Create("Animal");
    animal = &root.AddComponent<Animal>();
    player = &root.AddComponent<RecordingAnimationPlayer>();
    puppet = &root.AddComponent<RecordingPuppet>();
    animal->animator = player;
    animal->puppet = puppet;
    // Two names, so a test that sees an attack has to accept either of them.
    animal->attackAnims = {"Bite", "Swipe"};
    animal->winAnim = "Roar";
    // Attacks only where a test asks for them.
    animal->randomMinRange = animal->randomMaxRange = 1 << 30;
  }
  // Tests the state before each step, so it returns in the frame the state first appears and does
  // not step at all if it is already there. The limit of 200 frames is a little over 3 s. A failed
  // assert leaves this helper but not the test that called it.
  void StepUntil(AnimalState state, int maxFrames = 200) {
    for (int i = 0; i < maxFrames && animal->currentState != state; ++i)
      scene.Step();
    ASSERT_EQ(animal->currentState, state);
  }

  SceneFixture scene;
  Animal* animal = nullptr;
  RecordingAnimationPlayer* player = nullptr;
  RecordingPuppet* puppet = nullptr;
  RecordingHaptics* haptics = nullptr;
};

TEST_F(AnimalTest, ReadyTurnsNormalAfterMoreThanOneSecondOfPhysicsTime) {
  // Two frames per step: the clock follows the steps, not the frames.
  scene.SetFrameDelta(kStep / 2);
  // 64 half-length frames run 32 physics steps, which is 0.5 s on the clock.
  scene.Step(64);
  Time::SetTimeScale(0);
  scene.Step(300);
  EXPECT_EQ(animal->stateTime, 0.5f) << "no physics steps while paused";
  Time::SetTimeScale(1);
  scene.Step(64);  // 64 steps in all: exactly one second
  EXPECT_EQ(animal->stateTime, 1.0f);
  // The comparison is strict: at exactly 1.0 the animal is still Ready, and it takes the 65th step
  // to turn it.
  EXPECT_EQ(animal->currentState, AnimalState::Ready);
  scene.Step(1);
  EXPECT_EQ(animal->currentState, AnimalState::Ready) << "a frame without a step";
  scene.Step(1);
  EXPECT_EQ(animal->currentState, AnimalState::Normal);
}

// Steps are counted from the entry into Attack, so step n is read when the state clock shows n/64
// s.
struct WindowCase {
  const char* name;
  float start, end;
  int firstOpenStep, lastOpenStep;  // 0: never open at the end of a frame
};
void PrintTo(const WindowCase& c, std::ostream* os) {
  *os << c.name;
}

class AnimalWindowTest : public AnimalTest, public ::testing::WithParamInterface<WindowCase> {};

// The state of the window as the frames leave it, which is what every contact of the next
// physics step sees.
TEST_P(AnimalWindowTest, OpensInTheFrameAfterItsStartAndClosesInTheFrameAfterItsEnd) {
  const WindowCase& c = GetParam();
  animal->attackStartTime = c.start;
  animal->attackEndTime = c.end;
  // Odds of one make the animal attack in its first step as Normal, so the test need not wait for
  // chance.
  animal->randomMinRange = animal->randomMaxRange = 1;
  StepUntil(AnimalState::Attack);
  ASSERT_EQ(player->calls.size(), 1u);
  EXPECT_TRUE(player->calls[0] == "Play Bite" || player->calls[0] == "Play Swipe")
      << player->calls[0];
  int firstOpen = 0, lastOpen = 0, lastAttackStep = 0;
  // The 80 steps reach beyond the 64 an attack can last, and the loop leaves as soon as the state
  // changes.
  for (int step = 1; step <= 80; ++step) {
    scene.Step();
    if (animal->currentState != AnimalState::Attack) break;
    // Exact equality works because multiples of 1/64 have no rounding error in binary.
    ASSERT_EQ(animal->stateTime, step * kStep);
    lastAttackStep = step;
    if (animal->isAttackTime) {
      // Zero means not open yet, which is possible because steps are counted from 1.
      if (!firstOpen) firstOpen = step;
      lastOpen = step;
    }
  }
  EXPECT_EQ(firstOpen, c.firstOpenStep);
  EXPECT_EQ(lastOpen, c.lastOpenStep);
  EXPECT_EQ(lastAttackStep, 64) << "back to Normal in the frame after one second";
  EXPECT_EQ(animal->currentState, AnimalState::Normal);
  // Leaving Attack has to clear the flag, even when the window's end time was not reached.
  EXPECT_FALSE(animal->isAttackTime);
  EXPECT_EQ(player->calls.size(), 1u) << "one attack state per attack";
}

// The window is open while the clock is above the start and not above the end. For 8 and 16 steps
// that means step 9 is the first and step 16 the last. With an end of 2 s the attack finishes
// first, so step 64 is the last. Equal or reversed times leave no step in between.
INSTANTIATE_TEST_SUITE_P(Windows, AnimalWindowTest,
                         ::testing::Values(WindowCase{"Usual", 8 * kStep, 16 * kStep, 9, 16},
                                           WindowCase{"FromTheStart", 0, 4 * kStep, 1, 4},
                                           // Closed by the end of the attack itself.
                                           WindowCase{"PastTheAttack", 60 * kStep, 2, 61, 64},
                                           WindowCase{"StartEqualsEnd", 8 * kStep, 8 * kStep, 0, 0},
                                           WindowCase{"StartAfterEnd", 16 * kStep, 8 * kStep, 0,
                                                      0}),
                         [](const auto& info) { return std::string(info.param.name); });

class AnimalOddsTest : public AnimalTest, public ::testing::WithParamInterface<int> {};

TEST_P(AnimalOddsTest, OddsOfZeroOrOneAttackInTheFirstStepOfEveryNormalPhase) {
  animal->randomMinRange = animal->randomMaxRange = GetParam();
  // The second phase is reached by letting the first attack run out, which shows that the odds
  // hold after an attack as well as after Ready.
  for (int phase = 0; phase < 2; ++phase) {
    StepUntil(AnimalState::Normal);
    scene.Step();
    EXPECT_EQ(animal->currentState, AnimalState::Attack) << "phase " << phase;
    // If the chance came first, the clock would then advance in the same step and read 1/64 here.
    EXPECT_EQ(animal->stateTime, 0) << "the clock runs before the chance in a step";
  }
}

INSTANTIATE_TEST_SUITE_P(Odds, AnimalOddsTest, ::testing::Values(0, 1));

TEST_F(AnimalTest, WithoutAttackStatesItNeverAttacksButStillDrawsEveryNormalStep) {
  // Seeded before the first step, so all draws the animal makes are counted from a known state.
  Random::InitState(7);
  animal->attackAnims.clear();
  // The upper bound is exclusive, so the range from 2 to 3 yields 2 and still uses up one draw.
  animal->randomMinRange = 2;
  animal->randomMaxRange = 3;  // odds 1 in 2
  StepUntil(AnimalState::Normal);
  // At odds of 1 in 2, a hundred steps without an attack cannot be put down to luck.
  for (int i = 0; i < 100; ++i) {
    scene.Step();
    ASSERT_EQ(animal->currentState, AnimalState::Normal);
  }
  EXPECT_TRUE(player->calls.empty());
  // One draw for the odds, then one per Normal step.
  XorShift128 expected(7);
  for (int i = 0; i < 101; ++i)
    expected.Next();
  // Compares the next value of both generators. One draw too many or too few would put them out of
  // step, and in a range this wide a chance match is very unlikely.
  EXPECT_EQ(Random::Range(0, 1 << 30), expected.Range(0, 1 << 30));
}

// In the rows with a hit, energy is the amount left after the hit, not the amount before it.
struct EnergyCase {
  const char* name;
  float energy;
  bool byHit;
  AnimalState expected;
  float energyAfter;
};
void PrintTo(const EnergyCase& c, std::ostream* os) {
  *os << c.name;
}

class AnimalEnergyTest : public AnimalTest, public ::testing::WithParamInterface<EnergyCase> {};

TEST_P(AnimalEnergyTest, EndsAtZeroFromAHitButOnlyBelowZeroFromOutside) {
  const EnergyCase& c = GetParam();
  StepUntil(AnimalState::Normal);
  if (c.byHit) {
    // A hit costs one point, so starting one higher lands exactly on the row's value: 1 for
    // HitToZero, -1 for HitBelowZero.
    animal->energy = c.energy + 1;
    animal->Attacked(Collision{});
  } else {
    animal->energy = c.energy;
  }
  // Three frames give the outside change time to be noticed, and would show a death handled more
  // than once in the counts below.
  scene.Step(3);
  EXPECT_EQ(animal->currentState, c.expected);
  EXPECT_EQ(animal->energy, c.energyAfter);
  const bool dead = c.expected == AnimalState::Dead;
  EXPECT_EQ(puppet->deadCalls, dead ? 1 : 0);
  EXPECT_EQ(haptics->Count(HapticPattern::Success), dead ? 1 : 0);
  EXPECT_EQ(haptics->Count(HapticPattern::SoftImpact), c.byHit ? 1 : 0);
}

// HitToZero and SetToZero end at the same energy with different results: a hit kills at zero or
// below, while a value written from outside kills below zero.
INSTANTIATE_TEST_SUITE_P(
    Energy, AnimalEnergyTest,
    ::testing::Values(EnergyCase{"HitToZero", 0, true, AnimalState::Dead, 0},
                      EnergyCase{"HitBelowZero", -2, true, AnimalState::Dead, -2},
                      EnergyCase{"HitLeavingSome", 0.5f, true, AnimalState::Normal, 0.5f},
                      EnergyCase{"SetToZero", 0, false, AnimalState::Normal, 0},
                      EnergyCase{"SetBelowZero", -0.25f, false, AnimalState::Dead, -0.25f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnimalTest, DeadTakesNoMoreHits) {
  StepUntil(AnimalState::Normal);
  animal->energy = 1;
  animal->Attacked(Collision{});
  // Comes in the same frame, before any step, so the first hit must already have shut out further
  // ones. Otherwise the energy would be -1 and two impacts recorded.
  animal->Attacked(Collision{});
  scene.Step();
  EXPECT_EQ(animal->energy, 0);
  EXPECT_EQ(haptics->Count(HapticPattern::SoftImpact), 1);
}

// The stage sets Win in every frame the cat has lost: the fade is issued again each time,
// and a puppet that already went dead stays dead.
TEST_F(AnimalTest, WinFadesEveryFrameItIsSetAndLeavesADeadPuppetDead) {
  StepUntil(AnimalState::Normal);
  animal->SetState(AnimalState::Dead);
  // Lets the Dead state act on the puppet before Win replaces it.
  scene.Step();
  for (int i = 0; i < 3; ++i) {
    animal->SetState(AnimalState::Win);
    scene.Step();
  }
  // Five more frames without setting Win again must add no fade, so the count stays at three.
  scene.Step(5);
  EXPECT_EQ(animal->currentState, AnimalState::Win);
  EXPECT_EQ(player->calls, (std::vector<std::string>{"CrossFade Roar 0.5", "CrossFade Roar 0.5",
                                                     "CrossFade Roar 0.5"}));
  EXPECT_EQ(puppet->deadCalls, 1);
}

}  // namespace
}  // namespace paw
