// Cat: start-up, physics step, state routines, colours and energy.
#include "fighters/cat.h"

#include <string>

#include "platform/haptics.h"
#include "platform/input.h"

namespace paw {

namespace {
// The interpolated move: one step of `rate` from the mover toward the target's current place.
void MoveToward(const Ref<GameObject>& mover, const Ref<GameObject>& target, float rate) {
  if (!mover || !target) return;
  Transform& t = mover->transform();
  const Vec3 p = t.position();
  // Covers a share of the gap that is left, so the mover slows as it nears: with a gap of 2 and a
  // rate of 0.1 it goes 0.2, then 0.18. The clamp makes a rate above 1 land on the target instead
  // of beyond it.
  t.SetPosition(p + (target->transform().position() - p) * Clamp01(rate));
}

template <class List>
bool HasEntry(const List& list, int index, std::string_view listName) {
  if (index >= 0 && static_cast<size_t>(index) < list.size()) return true;
  Log::Error("Cat.SelectColor: no entry " + std::to_string(index) + " in " + std::string(listName));
  return false;
}
}  // namespace

void Cat::Start() {
  AwakeFSM();
  // Drawn once, so an opponent keeps its odds. The upper bound is excluded: 10 and 40 give 10 to
  // 39.
  attackRand = Random::Range(minAttackRand, maxAttackRand);
}

void Cat::MoveHeadAndHand(const Ref<GameObject>& headTarget, const Ref<GameObject>& handTarget,
                          float rate) {
  MoveToward(headMover, headTarget, rate);
  MoveToward(handMover, handTarget, rate);
}

void Cat::FixedUpdate() {
  if (currentState == State::Normal) {
    // The opponent's chance is drawn whether or not the fight has begun, so the draws that
    // follow do not depend on how long the player browsed.
    const bool strike =
        isPlayer ? Input::GetMouseButtonDown(0) : Random::Range(0, attackRand) == 0 && fightBegun;
    if (strike) {
      currentState = State::Attack;
      _isNewState = true;
      stateTime = 0;
    } else {
      MoveHeadAndHand(headBackPos, backHandPos, Time::fixedDeltaTime() * headMoveSpeed);
    }
  }
  UpdateFSM();
}

Routine Cat::OnReady() {
  while (true) {
    co_await NextFrame{};
    if (_isNewState) co_return;
    // The physics step length, although this runs once per frame.
    MoveHeadAndHand(headBackPos, backHandPos, Time::fixedDeltaTime() * headMoveSpeed);
    if (stateTime > 0.1f) SetState(State::Normal);
    // Tested again so that a change made just above ends the routine in this frame, not after
    // another wait.
    if (_isNewState) co_return;
  }
}

Routine Cat::OnNormal() {
  // Everything of Normal happens in the physics step.
  while (true) {
    co_await NextFrame{};
    if (_isNewState) co_return;
  }
}

// Forward below 0.15 s, recoil up to 0.18 s, then Normal, whose physics step finishes the return.
// A long frame can jump from 0.14 to 0.20 and skip the recoil. Ball tests only for Attack, so the
// recoil beats a ball too.
Routine Cat::OnAttack() {
  while (true) {
    co_await NextFrame{};
    if (_isNewState) co_return;
    // Phases follow physics time; the rates follow the frame time.
    if (stateTime < 0.15f)
      MoveHeadAndHand(headForwardPos, forwardHandPos, Time::deltaTime() * headMoveSpeed);
    else if (stateTime < 0.18f)
      MoveHeadAndHand(headBackPos, backHandPos, Time::deltaTime() * handBackSpeed);
    else
      SetState(State::Normal);
    if (_isNewState) co_return;
  }
}

Routine Cat::OnDead() {
  for (const Ref<FixedJoint>& joint : fixedJoints)
    if (joint) {
      joint->breakForce = 0;
      joint->breakTorque = 0;
    }
  for (const Ref<SpringJoint>& joint : springJoints)
    if (joint) {
      joint->breakForce = 0;
      joint->breakTorque = 0;
    }
  Haptics::Play(isPlayer ? HapticPattern::Failure : HapticPattern::Success);
  while (true) {
    co_await NextFrame{};
    if (_isNewState) co_return;
  }
}

Routine Cat::OnWin() {
  while (true) {
    co_await NextFrame{};
    if (_isNewState) co_return;
    // At 60 frames per second this closes a twentieth of the gap per frame. After 5 s the pose is
    // left alone, but the state lasts until something else changes it.
    if (stateTime < 5) MoveHeadAndHand(winHeadPos, winHandPos, Time::deltaTime() * 3);
  }
}

// Each material list is checked by itself, so an index valid for bodies but not for eyes recolours
// only the bodies. Eye renderers with fewer than two slots are skipped without a log entry.
void Cat::SelectColor(int index) {
  for (const Ref<SkinnedMeshRenderer>& r : catBodys)
    if (r && HasEntry(bodyMaterials, index, "bodyMaterials"))
      r->SetSharedMaterial(bodyMaterials[static_cast<size_t>(index)]);
  for (const Ref<SkinnedMeshRenderer>& r : catFurs)
    if (r && HasEntry(furMaterials, index, "furMaterials"))
      r->SetSharedMaterial(furMaterials[static_cast<size_t>(index)]);
  for (const Ref<SkinnedMeshRenderer>& r : catEyes)
    if (r && r->sharedMaterials.size() >= 2 && HasEntry(eyeMaterials, index, "eyeMaterials"))
      r->sharedMaterials[1] = eyeMaterials[static_cast<size_t>(index)];
}

// Callers turn away a Dead cat first; otherwise each later hit would raise the new-state flag and
// reset the clock again.
void Cat::LoseEnergy(float amount) {
  energy -= amount;
  if (energy <= 0) {
    currentState = State::Dead;
    _isNewState = true;
    stateTime = 0;
  }
  // The killing hit buzzes too.
  Haptics::Play(HapticPattern::SoftImpact);
}

void Cat::Attacked(const Collision&) {
  if (!fightBegun || currentState == State::Ready || currentState == State::Dead) return;
  LoseEnergy(1);
}

void Cat::Attacked(const Collision&, float attackPower) {
  if (!fightBegun || currentState == State::Dead) return;
  LoseEnergy(attackPower);
}

}  // namespace paw
