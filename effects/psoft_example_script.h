// PsoftExampleScript: drives every soft body of the scene from the keyboard and the pointer.
//   R (pressed)  restore every soft body's first shape
//   E (held)     relax every soft body toward its first shape, eight times the frame time
//   T (held)     a random dent on every soft body, every frame
//   Y (pressed)  a dent where the pointer points, on the soft body it points at
#pragma once

#include <vector>

#include "effects/b_soft_body.h"
#include "platform/engine.h"

namespace paw {

class PsoftExampleScript : public Behaviour<PsoftExampleScript> {
 public:
  /// Collects the soft bodies active at this moment; later ones are not driven.
  void Start() override;
  /// The keys, in the order above.
  void Update() override;

 private:
  /// Dents the soft body under the pointer, if the pointer ray hits one.
  void DentUnderPointer();

  std::vector<Ref<BSoftBody>> psoftBodies;
};

}  // namespace paw
