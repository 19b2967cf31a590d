// Animal: start-up, the physics step's attack chance, the state routines and hits.
#include "fighters/animal.h"

#include "platform/haptics.h"

namespace paw {

void Animal::Start() {
  AwakeFSM();
  randomRange = Random::Range(randomMinRange, randomMaxRange);
}

void Animal::FixedUpdate() {
  // The clock first, then the chance: an attack's own step does not count towards it.
  UpdateFSM();
  if (currentState == State::Normal) {
    // Drawn in every Normal step, whether or not there is an attack to play.
    const bool attack = Random::Range(0, randomRange) == 0;
    if (attack && fightBegun && !attackAnims.empty()) SetState(State::Attack);
  }
}

Routine Animal::OnReady() {
  while (true) {
    co_await NextFrame{};
    if (_isNewState) co_return;
    if (stateTime > 1.0f) SetState(State::Normal);
    if (_isNewState) co_return;
  }
}

Routine Animal::OnNormal() {
  while (true) {
    co_await NextFrame{};
    if (_isNewState) co_return;
    // Strictly below: energy left at exactly 0 from outside keeps the animal standing.
    if (energy < 0) SetState(State::Dead);
    if (_isNewState) co_return;
  }
}

Routine Animal::OnAttack() {
  // An attack started from outside with no attack states has nothing to play; its window
  // still opens and closes on time.
  if (!attackAnims.empty() && animator) {
    const int pick = Random::Range(0, static_cast<int>(attackAnims.size()));
    animator->Play(attackAnims[static_cast<size_t>(pick)]);
  }
  while (true) {
    co_await NextFrame{};
    if (_isNewState) co_return;
    // In this order, so a window that ends before it starts opens and closes in one frame
    // and never hurts.
    if (stateTime > attackStartTime) isAttackTime = true;
    if (stateTime > attackEndTime) isAttackTime = false;
    if (stateTime > 1.0f) {
      isAttackTime = false;
      SetState(State::Normal);
    }
    if (_isNewState) co_return;
  }
}

Routine Animal::OnDead() {
  if (puppet) puppet->SetDead();
  Haptics::Play(HapticPattern::Success);
  while (true) {
    co_await NextFrame{};
    if (_isNewState) co_return;
  }
}

Routine Animal::OnWin() {
  // Set again in every frame the cat has lost, so this restarts and fades again each frame.
  if (animator) animator->CrossFade(winAnim, 0.5f);
  while (true) {
    co_await NextFrame{};
    if (_isNewState) co_return;
  }
}

void Animal::Attacked(const Collision&) {
  if (currentState == State::Dead) return;
  energy -= 1;
  if (energy <= 0) SetState(State::Dead);
  // The killing hit buzzes too.
  Haptics::Play(HapticPattern::SoftImpact);
}

}  // namespace paw
