// CatCollider: the hit receiver on each body part of a cat. It turns the first contact of
// its part with a foreign fighter's part into energy loss for its cat.
#pragma once

#include "fighters/cat.h"
#include "platform/engine.h"
#include "platform/physics.h"

namespace paw {

class CatCollider : public Behaviour<CatCollider> {
 public:
  /// The cat this body part belongs to.
  Ref<Cat> cat;
  /// A striking part (the paw): never hurt by cat contacts.
  bool isAttack = false;

  void OnCollisionEnter(const Collision& collision) override;
};

}  // namespace paw
