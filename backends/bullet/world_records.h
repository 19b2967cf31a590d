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
  /// Makes this the record of a new body: a record of a body gone is kept for the next one,
  /// with its Bullet body (made anew in place), its shape (used again if it is the shape the
  /// next body needs) and the room of its collider list.
  void Reset();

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
  /// What the body gone before left: out of every world, taken when this body is made.
  std::unique_ptr<btRigidBody> keptBody;
  std::unique_ptr<BulletShape> keptShape;
};

struct ColliderRecord {
  void Reset() { *this = ColliderRecord{}; }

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
  void Reset() { *this = JointRecord{}; }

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

/// The records of one kind of component, in the order the components came, indexed by
/// component. Records and index entries of components gone are kept for the components
/// that come next, so that a body thrown after another has gone allocates nothing.
template <class Key, class Record>
class RecordList {
 public:
  using Records = std::vector<std::unique_ptr<Record>>;

  /// A new record for `component` at the end, or null if it has one.
  Record* Add(const Key& component);
  /// The record of `component`, or null.
  Record* Find(const Key* component) const {
    if (!component) return nullptr;
    auto it = index_.find(component);
    return it == index_.end() ? nullptr : it->second;
  }
  /// Takes `component` out of the index (its record waits, marked, for Retire).
  Record* Unindex(const Key& component);
  /// Keeps the records `gone` says, in order, and sets the others aside for reuse.
  template <class Gone>
  void Retire(Gone gone);
  /// Lets every record and index entry set aside go (their Bullet objects are out of every
  /// world).
  void ForgetSpares() {
    spares_.clear();
    spareNodes_.clear();
  }
  size_t spareCount() const { return spares_.size(); }
  /// Sets every record and index entry aside in `next`, for its components to come (the
  /// records' Bullet objects are out of every world).
  void HandOverTo(RecordList& next);

  auto begin() { return records_.begin(); }
  auto end() { return records_.end(); }
  auto begin() const { return records_.begin(); }
  auto end() const { return records_.end(); }
  size_t size() const { return records_.size(); }
  void clear() { records_.clear(); }

 private:
  using Index = std::unordered_map<const Key*, Record*>;
  Records records_;
  Records spares_;
  Index index_;
  std::vector<typename Index::node_type> spareNodes_;
};

template <class Key, class Record>
Record* RecordList<Key, Record>::Add(const Key& component) {
  if (index_.count(&component)) return nullptr;
  std::unique_ptr<Record> rec;
  if (spares_.empty()) {
    rec = std::make_unique<Record>();
  } else {
    rec = std::move(spares_.back());
    spares_.pop_back();
  }
  rec->indexKey = &component;
  if (spareNodes_.empty()) {
    index_.emplace(&component, rec.get());
  } else {
    auto node = std::move(spareNodes_.back());
    spareNodes_.pop_back();
    node.key() = &component;
    node.mapped() = rec.get();
    index_.insert(std::move(node));
  }
  records_.push_back(std::move(rec));
  return records_.back().get();
}

template <class Key, class Record>
Record* RecordList<Key, Record>::Unindex(const Key& component) {
  auto it = index_.find(&component);
  if (it == index_.end()) return nullptr;
  Record* rec = it->second;
  spareNodes_.push_back(index_.extract(it));
  return rec;
}

template <class Key, class Record>
void RecordList<Key, Record>::HandOverTo(RecordList& next) {
  // Every record waits in `next` for its components; the lists and the index go along with
  // their room, taking in what `next` holds already (the records of components it was handed).
  for (std::unique_ptr<Record>& rec : records_) {
    rec->Reset();
    spares_.push_back(std::move(rec));
  }
  for (std::unique_ptr<Record>& rec : next.spares_)
    spares_.push_back(std::move(rec));
  next.spares_.swap(spares_);
  spares_.clear();
  records_.clear();
  for (std::unique_ptr<Record>& rec : next.records_)
    records_.push_back(std::move(rec));
  next.records_.swap(records_);
  records_.clear();
  while (!index_.empty())
    spareNodes_.push_back(index_.extract(index_.begin()));
  for (auto& node : next.spareNodes_)
    spareNodes_.push_back(std::move(node));
  next.spareNodes_.swap(spareNodes_);
  spareNodes_.clear();
  while (!next.index_.empty())
    index_.insert(next.index_.extract(next.index_.begin()));
  next.index_.swap(index_);
}

template <class Key, class Record>
template <class Gone>
void RecordList<Key, Record>::Retire(Gone gone) {
  size_t kept = 0;
  for (size_t i = 0; i < records_.size(); ++i) {
    std::unique_ptr<Record>& rec = records_[i];
    if (!gone(*rec)) {
      if (kept != i) records_[kept] = std::move(rec);
      ++kept;
      continue;
    }
    // Out of the index unless its key already names a newer record.
    if (auto it = index_.find(rec->indexKey); it != index_.end() && it->second == rec.get())
      spareNodes_.push_back(index_.extract(it));
    rec->Reset();
    spares_.push_back(std::move(rec));
  }
  records_.resize(kept);
}

/// Every record of one world.
struct WorldRecords {
  RecordList<Rigidbody, BodyRecord> bodies;
  RecordList<Collider, ColliderRecord> colliders;
  RecordList<Joint, JointRecord> joints;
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
  BodyRecord* FindBody(const Rigidbody* rb) const { return bodies.Find(rb); }
  /// The record of the collider behind child `index` of a Bullet collision object (the
  /// shape child of a compound body), or null.
  static ColliderRecord* ColliderAt(const btCollisionObject& object, int index);
};

}  // namespace paw
