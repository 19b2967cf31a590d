// AnimalCollider: the contact receiver on each body part of an animal. A cat part that
// touches it while the animal stands idle costs the animal one energy.
#pragma once

#include "fighters/animal.h"
#include "platform/engine.h"
#include "platform/physics.h"

namespace paw {

class AnimalCollider : public Behaviour<AnimalCollider> {
 public:
  /// The animal this body part belongs to.
  Ref<Animal> animal;

  /// Starts an attack if the animal stands idle (for animation events of the scene).
  void Attack();
  void OnCollisionEnter(const Collision& collision) override;
};

}  // namespace paw
