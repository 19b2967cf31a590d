// JointSync: the world's joints. Each joint component becomes a Bullet constraint, built by
// the builder of its kind, once its bodies are in the world; before each step the
// constraint follows the component (bodies, activity, a spring's slack) and after it a
// joint whose load passed its thresholds breaks.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <functional>

#include "backends/bullet/world_records.h"

namespace paw {

class JointSync {
 public:
  /// Called for every joint that breaks, after its constraint is gone and before its
  /// component is destroyed (at the end of the frame).
  using BreakHook = std::function<void(Joint&)>;

  JointSync(btDiscreteDynamicsWorld& world, WorldRecords& records, BreakHook onBreak);

  /// Before a step. `lookUpBodies`: the hierarchy or the world's members changed, so each
  /// joint finds its own object's body again.
  void Sync(bool lookUpBodies);
  /// After a step: breaks the joints whose load passed breakForce or breakTorque.
  void BreakOverloaded();
  /// Drops the constraints of removed joints and of joints whose bodies left, and forgets
  /// the removed joints.
  void Purge();
  /// Takes every constraint out of the world (the world is going away).
  void RemoveAll();

 private:
  void Build(JointRecord& rec);
  void DropConstraint(JointRecord& rec);

  btDiscreteDynamicsWorld& world_;
  WorldRecords& records_;
  BreakHook onBreak_;
};

}  // namespace paw
