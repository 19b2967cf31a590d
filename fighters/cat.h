// Cat: one fighting cat, the player's (isPlayer) or the opponent of a cat stage. It moves
// its head and paw movers toward target objects (the rig's springs make the body follow),
// strikes on a tap or by chance, loses energy to hits and falls apart when beaten.
#pragma once

#include <array>

#include <memory>
#include <string_view>
#include <vector>

#include "fighters/fighter_state_name.h"
#include "match/state_machine.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/render.h"

namespace paw {

enum class CatState { Ready = 0, Normal = 1, Attack = 2, Dead = 3, Win = 4 };

class Cat : public StateMachine<Cat, CatState> {
 public:
  /// Target that the head follows; its world position is set here.
  Ref<GameObject> headMover;
  /// Target that the striking paw follows.
  Ref<GameObject> handMover;
  /// Rate of the head and paw at rest, while getting ready and in the strike phase.
  float headMoveSpeed = 1;
  /// Rate of the recoil phase of a strike.
  float handBackSpeed = 1;
  Ref<GameObject> headForwardPos;
  Ref<GameObject> headBackPos;
  Ref<GameObject> backHandPos;
  Ref<GameObject> forwardHandPos;
  Ref<GameObject> winHandPos;
  Ref<GameObject> winHeadPos;
  /// Strikes on a tap (true) or by chance (false).
  bool isPlayer = true;
  /// At or below 0 the cat is beaten; never clamped.
  float energy = 1000;
  /// The stage's fight has begun: until then an opponent cat does not strike and no hit
  /// costs energy (the stage holds it while the player browses the menus).
  bool fightBegun = true;
  /// Released (break force and torque 0) on death.
  ObjectVector<Ref<FixedJoint>> fixedJoints;
  ObjectVector<Ref<SpringJoint>> springJoints;
  /// Recoloured by SelectColor.
  ObjectVector<Ref<SkinnedMeshRenderer>> catBodys;
  ObjectVector<Ref<SkinnedMeshRenderer>> catFurs;
  ObjectVector<Ref<SkinnedMeshRenderer>> catEyes;
  /// One material per colour.
  ObjectVector<std::shared_ptr<Material>> bodyMaterials;
  ObjectVector<std::shared_ptr<Material>> furMaterials;
  ObjectVector<std::shared_ptr<Material>> eyeMaterials;
  /// Bounds of attackRand: the opponent strikes with chance 1/attackRand per physics step.
  int minAttackRand = 10;
  int maxAttackRand = 40;

  void Start() override;
  /// Strike trigger, rest movement, clock.
  void FixedUpdate() override;

  /// Gives the cat colour `index`: body and fur materials, and the second slot of the eyes.
  void SelectColor(int index);
  /// A 1-point hit; ignored in Ready and Dead.
  void Attacked(const Collision& collision);
  /// A hit of `attackPower` points; ignored in Dead.
  void Attacked(const Collision& collision, float attackPower);

  static std::string_view StateName(State state) { return FighterStateName(state); }

 private:
  friend class StateMachine<Cat, CatState>;
  Routine OnReady();
  Routine OnNormal();
  Routine OnAttack();
  Routine OnDead();
  Routine OnWin();
  /// The state routines, in the order of the states.
  static constexpr std::array<Routine (Cat::*)(), 5> kStateRoutines{
      &Cat::OnReady, &Cat::OnNormal, &Cat::OnAttack, &Cat::OnDead, &Cat::OnWin};
  void MoveHeadAndHand(const Ref<GameObject>& headTarget, const Ref<GameObject>& handTarget,
                       float rate);
  void LoseEnergy(float amount);

  int attackRand = 10;
};

}  // namespace paw
