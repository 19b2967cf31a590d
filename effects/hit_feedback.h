// HitFeedback: what a player sees of a hit on one fighter. In a frame in which the fighter's
// energy (as the scene lets it watch it) drops, every body part that another fighter's body
// touched in that frame flashes and throws a puff of particles from where it was touched;
// a drop of `hardDrop` or more at once also shakes the picture. It only reads the game and
// only changes what is drawn.
#pragma once

#include <vector>

#include "effects/camera_shake.h"
#include "effects/hit_marker.h"
#include "effects/hit_puffs.h"
#include "platform/engine.h"
#include "platform/inline_function.h"
#include "platform/render.h"

namespace paw {

class HitFeedback : public Behaviour<HitFeedback> {
 public:
  /// The fighter's energy, read once a frame.
  InlineFunction<float()> energy;
  /// The fighter's body parts.
  ObjectVector<Ref<HitMarker>> parts;
  Ref<HitPuffs> puffs;
  Ref<CameraShake> shake;
  /// The colour of the fighter's puffs (its fur, its stuffing).
  Color puffColor{1, 0.95f, 0.85f, 1};
  float hardDrop = 2;

  void Start() override;
  void Update() override;

 private:
  float last_ = 0;
};

}  // namespace paw
