// Animal: the ragdoll opponent. An animation player poses it and a puppet makes its physical
// bones follow; now and then it plays one of its attacks, and inside a timed window of each
// attack its body parts hurt the cat. While idle it loses energy to the cat's touches, and
// when the energy is gone the puppet goes limp.
#pragma once

#include <array>

#include <string>
#include <string_view>
#include <vector>

#include "fighters/animation_player_link.h"
#include "fighters/fighter_state_name.h"
#include "fighters/puppet_link.h"
#include "match/state_machine.h"
#include "platform/engine.h"
#include "platform/physics.h"

namespace paw {

enum class AnimalState { Ready = 0, Normal = 1, Attack = 2, Dead = 3, Win = 4 };

class Animal : public StateMachine<Animal, AnimalState> {
 public:
  /// Plays the attack and win states by name.
  Ref<AnimationPlayerLink> animator;
  /// Goes dead when the animal does.
  Ref<PuppetLink> puppet;
  /// Attack states, one picked at random per attack; empty: the animal never attacks by itself.
  std::vector<std::string> attackAnims;
  std::string winAnim;
  /// Bounds of the attack odds drawn at start (the upper one excluded): an attack starts
  /// with chance 1/odds in each physics step of Normal.
  int randomMinRange = 0;
  int randomMaxRange = 100;
  /// World height the player's cat stands at when this animal is the opponent.
  float playerHeight = 0;
  /// At or below 0 the animal is beaten; never clamped.
  float energy = 10;
  /// What one hit of this animal takes from the cat.
  float attackPower = 6;
  /// The hurting window of an attack, in seconds of the attack's physics time.
  float attackStartTime = 0.1f;
  float attackEndTime = 0.3f;
  /// Raised while the hurting window is open.
  bool isAttackTime = false;

  void Start() override;
  /// Clock, then the attack chance.
  void FixedUpdate() override;

  /// One hit by the cat; ignored once Dead.
  void Attacked(const Collision& collision);

  static std::string_view StateName(State state) { return FighterStateName(state); }

 private:
  friend class StateMachine<Animal, AnimalState>;
  Routine OnReady();
  Routine OnNormal();
  Routine OnAttack();
  Routine OnDead();
  Routine OnWin();
  /// The state routines, in the order of the states.
  static constexpr std::array<Routine (Animal::*)(), 5> kStateRoutines{
      &Animal::OnReady, &Animal::OnNormal, &Animal::OnAttack, &Animal::OnDead, &Animal::OnWin};

  int randomRange = 100;

 public:
  /// The stage's fight has begun: until then the animal does not attack.
  bool fightBegun = true;
};

}  // namespace paw
