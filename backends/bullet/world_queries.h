// World queries: ray casts against the Bullet world as it stands, turned into the game's
// RaycastHit. They never change the world.
#pragma once

#include <btBulletDynamicsCommon.h>

#include "platform/physics.h"

namespace paw {

/// The nearest collider on the masked layers along `ray`, up to `maxDistance`; objects that
/// are switched off are passed through.
bool CastRay(btCollisionWorld& world, const Ray& ray, float maxDistance, int layerMask,
             RaycastHit* hit);

}  // namespace paw
