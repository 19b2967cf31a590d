// WorldRecords: what one physics world keeps for each physics component it simulates (the
// Bullet objects made for it and the values they were made from), indexed by component, and
// the link from a Bullet collision object back to its record.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "backends/bullet/bullet_shape.h"
#include "backends/bullet/transform_stamp.h"
#include "platform/physics.h"

namespace paw {

struct BodyRecord;
struct ColliderRecord;

/// The user pointer of every Bullet collision object: the body it is, or the static
/// collider it is.
struct CollisionObjectOwner {
  BodyRecord* body = nullptr;
  ColliderRecord* staticCollider = nullptr;
};

struct BodyRecord {
  Ref<Rigidbody> rb;
  const Rigidbody* indexKey = nullptr;  // in the index, also once the component is gone
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<BulletShape> shape;
  std::vector<ColliderRecord*> colliders;  // child order of the shape
  CollisionObjectOwner objectOwner;
  bool inWorld = false;
  bool shapeDirty = true;
  bool removed = false;
  // What was given to Bullet, to notice changes.
  float mass = -1, drag = -1, angularDrag = -1;
  bool kinematic = false, gravity = true;
  int layer = -1;
  /// The world pose the body was last given or written back, to notice moves by game code;
  /// with `poseFromStamp` it is the pose of `stamp` instead, worked out when needed.
  Vec3 lastPosition;
  Quat lastRotation;
  TransformStamp stamp;
  bool poseFromStamp = false;
  btVector3 velocityBefore{0, 0, 0};
  /// A kinematic body moved by game code at this step's sync: what hangs on it wakes.
  bool moved = false;
  /// Asleep after the last step (its write-back is skipped while it sleeps on).
  bool asleep = false;
};

struct ColliderRecord {
  Ref<Collider> collider;
  const Collider* indexKey = nullptr;
  /// Colliders are numbered as they come; the lower number is side A of a contact.
  std::uint64_t order = 0;
  /// The collider's kind, which never changes.
  ColliderKind kind = ColliderKind::Box;
  BodyRecord* body = nullptr;                 // attached to a body, or
  std::unique_ptr<btCollisionObject> object;  // static
  std::unique_ptr<BulletShape> shape;         // static
  ShapeKey key;
  CollisionObjectOwner objectOwner;
  bool active = false;
  bool removed = false;
  int layer = -1;
  // Where a static collider was placed, and its transform chain then.
  Vec3 lastPosition;
  Quat lastRotation;
  TransformStamp stamp;
  // The body the collider hangs under, looked up again only after the hierarchy or the
  // world's members change. A body that has not woken yet is waited for.
  BodyRecord* attachedBody = nullptr;
  bool waitsForBody = false;
  // A static mesh's shape built at the scene's load, so that the first step does not build
  // trees. The first placement takes it while the values it was built from still hold.
  std::unique_ptr<BulletShape> prepared;
  ShapeKey preparedKey;
  std::uint64_t preparedRevision = 0;
};

struct JointRecord {
  Ref<Joint> joint;
  const Joint* indexKey = nullptr;
  JointKind kind = JointKind::Fixed;
  std::unique_ptr<btTypedConstraint> constraint;
  btJointFeedback feedback;
  // The bodies the constraint holds.
  BodyRecord* a = nullptr;
  BodyRecord* b = nullptr;
  btVector3 anchorInA{0, 0, 0};  // for the torque at the joint
  bool hadConnectedBody = false;
  bool inWorld = false;
  bool broken = false;
  bool removed = false;
  // The bodies the component names: its own object's, looked up again only after the
  // hierarchy or the world's members change, and the connected one, whenever it changes.
  BodyRecord* ownBody = nullptr;
  const Rigidbody* connectedSeen = nullptr;
  BodyRecord* connectedBody = nullptr;
};

/// Every record of one world, in the order the components came.
struct WorldRecords {
  std::vector<std::unique_ptr<BodyRecord>> bodies;
  std::vector<std::unique_ptr<ColliderRecord>> colliders;
  std::vector<std::unique_ptr<JointRecord>> joints;
  std::unordered_map<const Rigidbody*, BodyRecord*> bodyIndex;
  std::unordered_map<const Collider*, ColliderRecord*> colliderIndex;
  std::unordered_map<const Joint*, JointRecord*> jointIndex;
  std::uint64_t nextColliderOrder = 0;
  /// A component came or went since the colliders and joints last looked up their bodies.
  bool membersChanged = true;
  /// Colliders joined or left bodies: the bodies' collider lists are gathered again.
  bool collidersRegrouped = true;
  /// A record is marked removed and waits for the purge.
  bool needsPurge = false;
  /// A static collider came, went, moved or changed shape since the last step: resting
  /// bodies may have lost what held them, or be met by something new, so every body wakes.
  bool staticsChanged = false;
  /// The last sync of the bodies found a kinematic body moved by game code.
  bool kinematicMoved = false;

  /// Marks the records whose components are gone, with or without OnDestroy (a runtime
  /// shutting down destroys without it).
  void MarkDeadRecords();
  /// Takes a record out of its index unless the key already names a newer record.
  template <class Key, class Record>
  static void Unindex(std::unordered_map<const Key*, Record*>& index, const Record& rec) {
    if (auto it = index.find(rec.indexKey); it != index.end() && it->second == &rec)
      index.erase(it);
  }

  BodyRecord* FindBody(const Rigidbody* rb) const {
    if (!rb) return nullptr;
    auto it = bodyIndex.find(rb);
    return it == bodyIndex.end() ? nullptr : it->second;
  }
  /// The record of the collider behind child `index` of a Bullet collision object (the
  /// shape child of a compound body), or null.
  static ColliderRecord* ColliderAt(const btCollisionObject& object, int index);
};

}  // namespace paw
