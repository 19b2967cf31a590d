// ComponentSync: keeps Bullet's bodies and static objects in line with the scene's
// Rigidbody and Collider components. Before a step it notices what changed (activity,
// shapes, the body a collider belongs to, mass, gravity, drag, layers, poses moved by game
// code) and hands over forces and velocities set by the game; after the step it writes
// dynamic bodies back to their transforms.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <vector>

#include "backends/bullet/collision_matrix.h"
#include "backends/bullet/static_mesh_builds.h"
#include "backends/bullet/world_records.h"

namespace paw {

/// What a sync prepares the world for.
enum class SyncPurpose {
  /// A physics step: everything, forces and velocities set by the game included.
  Step,
  /// A query between steps: components that came or went are placed or taken out; forces,
  /// velocities and joints wait for the step.
  Query,
};

class ComponentSync {
 public:
  ComponentSync(btDiscreteDynamicsWorld& world, WorldRecords& records,
                const CollisionMatrix& matrix);

  /// `lookUpBodies`: the hierarchy or the world's members changed, so each collider finds
  /// the body it belongs to again.
  void SyncColliders(bool lookUpBodies);
  void SyncBodies(SyncPurpose purpose);
  /// After a step: dynamic bodies' poses to their transforms, every body's velocities to
  /// its component.
  void WriteBack();
  /// Builds ahead the shapes of the static mesh colliders not yet placed whose trees this
  /// process has not built before (a scene has just loaded), for their first placement to
  /// take: the first step builds no tree. They are built in `place`, from copies of the
  /// meshes taken now; TakePreparedMeshes hands them to their colliders.
  void PrepareStaticMeshes(StaticMeshBuilds::Place place = StaticMeshBuilds::Place::Aside);
  /// Waits for the shapes PrepareStaticMeshes started, if any are still out, and hands
  /// them to their colliders. Done before anything reads or changes the colliders' records.
  void TakePreparedMeshes();
  /// Takes removed colliders and bodies out of Bullet and sets their records aside for the
  /// ones that come next.
  void Purge();
  /// Takes every object out of the world (the world is going away).
  void RemoveAll();
  /// Gives the next world's sync what this one kept for reuse: the probe of kept trees.
  void HandSparesTo(ComponentSync& next);

 private:
  void PlaceStatic(ColliderRecord& rec, bool rebuild);
  void AddStaticObject(ColliderRecord& rec);
  void RebuildShape(BodyRecord& rec);
  void ApplyMassProperties(BodyRecord& rec, Rigidbody& rb);
  void HandOverMotion(BodyRecord& rec, Rigidbody& rb, SyncPurpose purpose);
  /// Game code moved the body's transform to `p`, `q`: Bullet's body follows.
  void Teleport(BodyRecord& rec, Vec3 p, Quat q);
  void AddBodyToWorld(BodyRecord& rec);
  void RemoveBodyFromWorld(BodyRecord& rec);
  void GatherBodyColliders();

  btDiscreteDynamicsWorld& world_;
  WorldRecords& records_;
  const CollisionMatrix& matrix_;
  // The colliders of a body whose shape is built, kept from build to build.
  std::vector<Collider*> colliderList_;
  // Static mesh shapes being built ahead, and the record each one is for, in order.
  StaticMeshBuilds preparing_;
  std::vector<ColliderRecord*> preparingFor_;
  // A static mesh taken only to find its tree kept, taken into again for the next one.
  std::unique_ptr<BulletShape> probe_;
};

}  // namespace paw
