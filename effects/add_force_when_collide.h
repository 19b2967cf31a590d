// AddForceWhenCollide: when something from another layer first touches this object, gives a
// body (this object's own unless another is set) one push along the contact normal.
#pragma once

#include "platform/engine.h"
#include "platform/physics.h"

namespace paw {

class AddForceWhenCollide : public Behaviour<AddForceWhenCollide> {
 public:
  /// Strength of the push, a force over one physics step.
  float force = 5000;
  /// The object whose rigid body is pushed; unset (or destroyed) means this object.
  Ref<GameObject> target;

  void OnCollisionEnter(const Collision& collision) override;
};

}  // namespace paw
