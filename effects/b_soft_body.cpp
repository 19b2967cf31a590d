// BSoftBody: set-up and the collider swap, dents from contacts, points and random vertices,
// relaxing and resetting. A dent finds its vertices through a grid, writes only those, and
// tells the normals, the collider and the GPU copy which vertices moved.
#include "effects/b_soft_body.h"

#include <cmath>
#include <vector>

#include "effects/b_soft_body_work.h"

namespace paw {

BSoftBody::~BSoftBody() {
  // Only a prop that woke has a copy of its own (a clone that never woke shares the
  // original's pointer).
  if (work_.value) KeepSoftBodyCopy(originalMesh, {std::move(working_), std::move(work_.value)});
}

void BSoftBody::Awake() {
  if (gameObject().GetComponent<SkinnedMeshRenderer>()) {
    Log::Error("B-SoftBody: Skinned meshes are not supported");
    return;
  }
  MeshFilter* filter = gameObject().GetComponent<MeshFilter>();
  if (!filter || !filter->sharedMesh) return;
  mF = Ref<MeshFilter>(filter);
  originalMesh = filter->sharedMesh;
  // The grid, box and normals are worked out here, at load, and not at the first strike.
  SoftBodyCopy copy = TakeSoftBodyCopy(originalMesh, kNormalAngle);
  working_ = std::move(copy.mesh);
  work_.value = std::move(copy.work);
  filter->sharedMesh = working_;
  CheckSwapColliders();
}

void BSoftBody::OnCollisionEnter(const Collision& collision) {
  DeformWithCollision(collision);
}

void BSoftBody::OnCollisionStay(const Collision& collision) {
  if (useCollisionStay) DeformWithCollision(collision);
}

void BSoftBody::CheckSwapColliders() {
  if (dynamicMeshCollision) swapColliders();
}

void BSoftBody::swapColliders() {
  // Walked in place: a destroy takes effect at the end of the frame, so the list stays.
  const auto& components = gameObject().components();
  for (size_t i = 0; i < components.size(); ++i)
    if (auto* collider = detail::ComponentCast<Collider>(components[i].get());
        collider && !collider->destroyRequested())
      Destroy(*collider);
  auto& meshCollider = gameObject().AddComponent<MeshCollider>();
  mC = Ref<MeshCollider>(&meshCollider);
  meshCollider.SetSharedMesh(working_);
}

void BSoftBody::DeformWithCollision(const Collision& contact) {
  if (!active()) return;
  const Vec3 v = contact.relativeVelocity;
  const float impactForce = v.magnitude();
  if (impactForce < minSoftVelocity) return;
  float sizeFactor = 1;
  if (useColliderScale && contact.rigidbody && contact.collider)
    sizeFactor = contact.collider->bounds().size().magnitude() * _scaleMult;
  float massFactor = 1;
  if (useColliderMass && contact.rigidbody) massFactor = contact.rigidbody->mass;
  const Vec3 defaultDirection = v * _impactScaleMult;
  const float impactScale = sizeFactor * collisionImpactScale;
  const float depthFactor = massFactor * forceMultiplier;
  for (const ContactPoint& point : contact.contacts) {
    // Only this very object's colliders count, not those of a child or a parent.
    if (checkColliderIsThisObject &&
        (!point.thisCollider || &point.thisCollider->gameObject() != &gameObject()))
      continue;
    DeformAtPoint(point.point, useCollisionNormal ? point.normal : defaultDirection, impactForce,
                  impactScale, true, depthFactor, true);
  }
}

void BSoftBody::DeformAtPoint(Vec3 worldPoint, Vec3 impactNormal, float impactForce,
                              float impactScale, bool inverseImpacts, float custForceMult,
                              bool updateMesh) {
  if (!active()) return;
  const Transform& t = transform();
  const float s = t.localScale.magnitude();
  const float m = (custForceMult == 0 ? forceMultiplier : custForceMult) * _forceMult;
  const Vec3 w = inverseImpacts ? impactNormal * m : -impactNormal * m;
  const Vec3 d = t.InverseTransformDirection(w);
  const Vec3 p = t.InverseTransformPoint(worldPoint);
  float r = impactScale * _impactScaleMult / s * impactForce;
  if (r > impactScale + _distAdd) r = impactScale + _distAdd;
  const float R = r * r;
  // Without updateMesh the moved positions would be dropped: nothing to do.
  if (!updateMesh) return;

  SoftBodyWork& work = *work_.value;
  const auto& positions = working_->vertices();
  work.moved.clear();
  work.movedTo.clear();
  // Gathered first and written after, so that a vertex moved into a later cell of the
  // search is not met twice.
  work.grid.ForEachNear(p, std::fabs(r), [&](int index) {
    const Vec3& x = positions[static_cast<size_t>(index)];
    const float dx = p.x - x.x, dy = p.y - x.y, dz = p.z - x.z;
    const float q = dx * dx + dy * dy + dz * dz;  // (p - x).sqrMagnitude(), read in place
    if (q < R) {
      work.moved.push_back(index);
      work.movedTo.push_back(x + d * (R - q));
    }
  });
  work.movedRange = {};
  for (size_t i = 0; i < work.moved.size(); ++i) {
    working_->SetVertex(work.moved[i], work.movedTo[i]);
    work.grid.Move(work.moved[i], work.movedTo[i]);
    work.bounds.Moved(work.moved[i]);
    work.movedRange.Add(work.moved[i], 1);
  }
  FinalizeNewMesh();
}

void BSoftBody::FinalizeNewMesh() {
  SoftBodyWork& work = *work_.value;
  if (recalculateBounds) working_->SetBounds(work.bounds.Measure(working_->vertices()));
  if (recalculateNormals) {
    if (!betterRecalculateNormals) {
      working_->RecalculateNormals();
      work.meshHasNormals = false;
      if (!work.moved.empty()) work.normalsFollow = false;
    } else if (work.normalsFollow) {
      // The other normals are those of the positions before this dent.
      if (!work.meshHasNormals) working_->SetNormals(work.normals.normals());
      work.normals.Update(*working_, work.moved);
      work.meshHasNormals = true;
    } else {
      RecomputeAllNormals();
    }
  } else if (!work.moved.empty()) {
    work.normalsFollow = false;
  }
  work.colliderBehind.Add(work.movedRange.first, work.movedRange.count);
  CheckDynamic();
}

void BSoftBody::RecomputeAllNormals() {
  SoftBodyWork& work = *work_.value;
  work.normals.ComputeAll(*working_);
  work.normalsFollow = work.meshHasNormals = true;
}

void BSoftBody::CheckDynamic() {
  if (!dynamicMeshCollision) return;
  SoftBodyWork& work = *work_.value;
  if (!mC || mC->destroyRequested()) {
    // A new collider reads the whole mesh.
    CheckSwapColliders();
  } else if (mC->sharedMesh() != working_) {
    mC->SetSharedMesh(working_);
  } else {
    mC->VerticesChanged(work.colliderBehind.first, work.colliderBehind.count);
  }
  work.colliderBehind = {};
}

void BSoftBody::ResetMesh() {
  if (!active()) return;
  working_ = std::make_shared<Mesh>(*originalMesh);
  if (mF) mF->sharedMesh = working_;
  SoftBodyWork& work = *work_.value;
  work.grid.Build(working_->vertices());
  work.bounds.Build(working_->vertices());
  // The calculation still follows the dented positions: the next dent does it whole.
  work.normalsFollow = work.meshHasNormals = false;
  work.colliderBehind = {};
  CheckDynamic();
}

void BSoftBody::LerpTowardsOriginal(float t) {
  if (!active()) return;
  const float f = Clamp01(t);
  SoftBodyWork& work = *work_.value;
  std::vector<Vec3> positions = working_->vertices();
  const auto& original = originalMesh->vertices();
  const size_t count = std::min(positions.size(), original.size());
  for (size_t i = 0; i < count; ++i) {
    const Vec3 a = positions[i], b = original[i];
    // At f = 1 the vertex lands exactly on its first place, which a + (b - a) x 1 can miss
    // by a rounding.
    positions[i] = f >= 1 ? b : a + (b - a) * f;
    work.grid.Move(static_cast<int>(i), positions[i]);
  }
  working_->SetVertices(std::move(positions));
  working_->RecalculateBounds();
  work.bounds.Build(working_->vertices());
  if (recalculateNormals) {
    if (betterRecalculateNormals) {
      RecomputeAllNormals();
    } else {
      working_->RecalculateNormals();
      work.normalsFollow = work.meshHasNormals = false;
    }
  } else {
    work.normalsFollow = false;
  }
  // The collision shape keeps its shape until the next dent tells it about these moves.
  work.colliderBehind.Add(0, static_cast<int>(count));
}

void BSoftBody::RandomImpact(float impactForce, float impactScale, bool inverseImpacts) {
  if (!active()) return;
  const auto& positions = working_->vertices();
  if (positions.empty()) return;
  const int i = Random::Range(0, static_cast<int>(positions.size()));
  const Vec3 worldPoint = transform().TransformPoint(positions[static_cast<size_t>(i)]);
  const auto& normals = working_->normals();
  const Vec3 n = static_cast<size_t>(i) < normals.size()
                     ? transform().TransformDirection(normals[static_cast<size_t>(i)])
                     : Vec3{};
  DeformAtPoint(worldPoint, n, impactForce, impactScale, inverseImpacts, 0, true);
}

}  // namespace paw
