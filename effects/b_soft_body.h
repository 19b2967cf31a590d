// BSoftBody: makes a static mesh dent like soft material where bodies strike it, and lets
// other code dent it at a point or a random vertex, relax it toward its first shape, or
// restore that shape.
//
// For now this holds only the operations the keyboard driver of the soft bodies calls; the
// deformation itself is not here yet.
#pragma once

#include "platform/engine.h"

namespace paw {

class BSoftBody : public Behaviour<BSoftBody> {
 public:
  /// One dent at a world point along (or, with inverseImpacts false, against) impactNormal.
  void DeformAtPoint(Vec3 worldPoint, Vec3 impactNormal, float impactForce, float impactScale,
                     bool inverseImpacts, float custForceMult, bool updateMesh);
  /// One dent at a randomly chosen vertex, along its normal.
  void RandomImpact(float impactForce, float impactScale, bool inverseImpacts);
  /// Moves every vertex the fraction t (clamped to [0, 1]) of the way back to its first place.
  void LerpTowardsOriginal(float t);
  /// Restores the first shape at once.
  void ResetMesh();
};

}  // namespace paw
