// ObjectThrower: while the pointer is held, throws copies of a template from just below the
// camera toward the point under the pointer, each painted a random colour. A frame counter
// paces the throws.
#pragma once

#include "platform/engine.h"
#include "platform/render.h"

namespace paw {

class ObjectThrower : public Behaviour<ObjectThrower> {
 public:
  /// Strength of the force given to a thrown copy, over one physics step.
  float throwforce = 5;
  /// Added to the frame counter every frame; a throw needs the counter past 60.
  int throwRate = 1;
  /// Copied for each throw; carries a rigid body and a renderer. Usually kept inactive in the
  /// scene, so that the copies come to life only where they are thrown.
  Ref<GameObject> throwable;

  /// Finds the camera, makes the parent of the thrown copies and sets the physics step.
  void Start() override;
  /// Advances the counter and throws when it is due and the pointer is held.
  void Update() override;

  /// Red, green and blue each drawn from [0, 1]; opaque.
  static Color RandomColor();

 private:
  Ref<GameObject> mainCam;
  Ref<GameObject> oParent;
  int tt = 0;
};

}  // namespace paw
