// BSoftBody: placeholder bodies that leave the mesh as it is, until the deformation is here.
#include "effects/b_soft_body.h"

namespace paw {

void BSoftBody::DeformAtPoint(Vec3, Vec3, float, float, bool, float, bool) {}
void BSoftBody::RandomImpact(float, float, bool) {}
void BSoftBody::LerpTowardsOriginal(float) {}
void BSoftBody::ResetMesh() {}

}  // namespace paw
