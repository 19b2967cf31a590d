// BSoftBody: makes a solid prop with a static mesh dent like soft material. Strikes push the
// vertices near each contact point along the impact, by an amount that grows with the impact
// speed and falls off with distance; normals, bounds and the collision shape follow. Other
// code can dent it at a point or at a random vertex, relax it toward its first shape, or
// restore that shape. It works on a private copy of the mesh, so props that share a mesh
// asset dent on their own and the asset never changes.
//
// A fight hits props several times a second, so a dent costs what it moves: a grid finds the
// vertices within its radius, the normals are recomputed for the moved triangles only, the
// collider refits its tree over them and the GPU takes only the changed vertex range.
#pragma once

#include <memory>

#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/render.h"

namespace paw {

struct SoftBodyWork;

class BSoftBody : public Behaviour<BSoftBody> {
 public:
  /// Slowest relative speed (units per second) that dents the mesh; a strike at exactly
  /// this speed dents.
  float minSoftVelocity = 4;
  /// Factor on the dent radius of contacts.
  float collisionImpactScale = 1;
  /// Factor on the dent depth; also the depth factor when a caller passes 0.
  float forceMultiplier = 1;
  bool recalculateNormals = true;
  /// Smoothing-angle normals (60 degrees) instead of the plain area-weighted ones.
  bool betterRecalculateNormals = true;
  /// Kept for the scene's sake: the smoothing-angle normals always use 60 degrees.
  float smoothingAngle = 60;
  /// Kept for the scene's sake: contacts dent the mesh whatever it holds.
  bool deformOnCollision = true;
  /// Replace the object's colliders by one mesh collider that follows the dents.
  bool dynamicMeshCollision = true;
  bool recalculateBounds = true;
  /// Scale the dent depth by the striking body's mass.
  bool useColliderMass = true;
  /// Scale the dent radius by the size of the striking collider's world box.
  bool useColliderScale = true;
  /// Dent along the contact normal instead of along the relative velocity.
  bool useCollisionNormal = false;
  /// Keep denting on every physics step while a contact lasts.
  bool useCollisionStay = false;
  /// Take only contact points whose own collider sits on this very object.
  bool checkColliderIsThisObject = false;

  /// Leaves its copy of the mesh and its working state to the next prop of the same mesh.
  ~BSoftBody() override;

  void Awake() override;
  void OnCollisionEnter(const Collision& collision) override;
  void OnCollisionStay(const Collision& collision) override;

  /// Dents the mesh at every usable point of one contact.
  void DeformWithCollision(const Collision& contact);
  /// One dent at a world point: vertices within the radius move along `impactNormal` (against
  /// it when `inverseImpacts` is false) by the depth times the difference of squared local
  /// distances. `custForceMult` 0 selects forceMultiplier; with `updateMesh` false the mesh
  /// stays as it is.
  void DeformAtPoint(Vec3 worldPoint, Vec3 impactNormal, float impactForce, float impactScale,
                     bool inverseImpacts, float custForceMult, bool updateMesh);
  /// One dent at a randomly chosen vertex, along its normal, with forceMultiplier.
  void RandomImpact(float impactForce, float impactScale, bool inverseImpacts);
  /// Moves every vertex the fraction `t` (clamped to 0..1) of the way back to its first place.
  void LerpTowardsOriginal(float t);
  /// Restores the mesh of wake-up at once.
  void ResetMesh();

  /// The mesh being dented (the holder's private copy); null while inert.
  const std::shared_ptr<Mesh>& workingMesh() const { return working_; }
  /// The mesh collider of the collider swap, if there is one.
  MeshCollider* meshCollider() const { return mC.get(); }

 private:
  static constexpr float _scaleMult = 0.7f;
  static constexpr float _impactScaleMult = 0.025f;
  static constexpr float _forceMult = 0.35f;
  static constexpr float _distAdd = 0.25f;
  /// The angle of the smoothing-angle normals, whatever smoothingAngle holds.
  static constexpr float kNormalAngle = 60;

  void CheckSwapColliders();
  void swapColliders();
  /// The dent's vertices have been written: bounds, normals and the collider follow.
  void FinalizeNewMesh();
  void CheckDynamic();
  bool active() const { return working_ != nullptr && work_.value != nullptr; }
  void RecomputeAllNormals();

  Ref<MeshFilter> mF;
  Ref<MeshCollider> mC;
  std::shared_ptr<const Mesh> originalMesh;
  std::shared_ptr<Mesh> working_;
  // The grid, the normal groups and the scratch of the dents; a clone builds its own.
  detail::NotCopied<std::shared_ptr<SoftBodyWork>> work_;
};

}  // namespace paw
