// ComponentSync: Rigidbody and Collider components to Bullet and back.
#include "backends/bullet/component_sync.h"

#include <cmath>
#include <utility>
#include <vector>

#include "backends/bullet/physics_access.h"
#include "backends/bullet/transform_stamp.h"

namespace paw {

namespace {
// Bullet damps by (1 - d)^dt, the game's drag by about e^(-drag dt).
btScalar DampingOf(float drag) {
  // Bullet's factor (1 - d)^dt becomes (e^-drag)^dt, which is e^(-drag dt). A drag of 2 gives d of
  // about 0.865, and a 0.02 s step then keeps about 96% of the speed. Zero or negative drag means
  // no damping.
  return drag <= 0 ? 0 : 1 - std::exp(-drag);
}
}  // namespace

// The world, records and matrix are held by reference and must outlive this object. SyncColliders
// runs before SyncBodies, because it marks shapes dirty and fills the collider lists that
// RebuildShape reads. Both read matrix_.changed(), so that flag may be cleared only after the two
// have run.
ComponentSync::ComponentSync(btDiscreteDynamicsWorld& world, WorldRecords& records,
                             const CollisionMatrix& matrix)
    : world_(world), records_(records), matrix_(matrix) {}

// ---------------------------------------------------------------- colliders

void ComponentSync::SyncColliders(bool lookUpBodies) {
  for (auto& recPtr : records_.colliders) {
    ColliderRecord& rec = *recPtr;
    Collider* c = rec.collider.get();
    if (lookUpBodies) {
      Rigidbody* rb = c->attachedRigidbody();
      rec.attachedBody = records_.FindBody(rb);
      // A body that has not woken yet: the collider waits for it rather than turning static.
      rec.waitsForBody = rb && !rec.attachedBody;
    }
    const bool active = c->isActiveAndEnabled();
    const bool isMesh = rec.kind == ColliderKind::Mesh;
    // Switched off and already out of the world, with no shape kept: nothing to see.
    if (!active && !rec.active && !rec.body && rec.key.kind == 0) {
      if (isMesh) PhysicsAccess::TakeChangedVertices(static_cast<MeshCollider&>(*c));
      continue;
    }
    BodyRecord* owner = active ? rec.attachedBody : nullptr;
    const bool usable = active && !rec.waitsForBody;
    // Vertices moved in place: a static mesh refits its tree over them, a body's hull is
    // built again. A shape built anew below reads the moved vertices anyway.
    const VertexRange moved =
        isMesh ? PhysicsAccess::TakeChangedVertices(static_cast<MeshCollider&>(*c)) : VertexRange{};
    const bool keyHolds = usable ? rec.key.Matches(*c, rec.kind) : rec.key.kind == 0;
    if (usable == rec.active && owner == rec.body && keyHolds) {
      if (!moved.empty() && owner) owner->shapeDirty = true;
      if (!moved.empty() && usable && !owner) {
        records_.staticsChanged = true;
        if (rec.shape->RefitVertices(static_cast<const MeshCollider&>(*c), moved)) {
          world_.updateSingleAabb(rec.object.get());
        } else {
          world_.removeCollisionObject(rec.object.get());
          PlaceStatic(rec, true);
          continue;
        }
      }
      if (usable && !owner) {
        if (matrix_.changed() || c->gameObject().layer != rec.layer) {
          world_.removeCollisionObject(rec.object.get());
          AddStaticObject(rec);
        }
        // Placed where the chain's stamp says: worked out again only once the chain changed.
        const Transform& t = c->transform();
        if (!rec.stamp.Holds(t)) {
          const Vec3 p = t.position();
          const Quat q = t.rotation();
          if (!(p == rec.lastPosition) || !(q == rec.lastRotation)) {
            PlaceStatic(rec, false);
            records_.staticsChanged = true;
          } else {
            rec.stamp.Take(t);
          }
        }
      }
      continue;
    }
    const ShapeKey key = usable ? ShapeKey::Of(*c) : ShapeKey{};
    records_.collidersRegrouped = true;
    if (rec.body != owner) {
      if (rec.body) {
        std::erase(rec.body->colliders, &rec);
        rec.body->shapeDirty = true;
      }
      if (owner) owner->shapeDirty = true;
    } else if (owner) {
      owner->shapeDirty = true;
    }
    const bool wasStatic = rec.object != nullptr;
    const bool staysStatic = usable && !owner;
    bool refitted = false;
    if (wasStatic && staysStatic && rec.key.kind == key.kind && c->kind() == ColliderKind::Mesh &&
        rec.key.scale == key.scale)
      refitted = rec.shape->Refit(static_cast<const MeshCollider&>(*c));
    rec.body = owner;
    rec.active = usable;
    rec.key = key;
    if (wasStatic || staysStatic) records_.staticsChanged = true;
    if (refitted) {
      world_.updateSingleAabb(rec.object.get());
      continue;
    }
    if (wasStatic) {
      world_.removeCollisionObject(rec.object.get());
      rec.object.reset();
      rec.shape.reset();
    }
    if (staysStatic) PlaceStatic(rec, true);
  }
  if (records_.collidersRegrouped) GatherBodyColliders();
}

void ComponentSync::GatherBodyColliders() {
  // Bodies list their colliders in registration order, which is the child order of a
  // compound shape.
  for (auto& b : records_.bodies)
    if (b->shapeDirty) b->colliders.clear();
  // Only dirty bodies were cleared, so only they are refilled; the others keep their lists. This
  // has to happen before RebuildShape clears shapeDirty.
  for (auto& c : records_.colliders)
    if (c->body && c->body->shapeDirty) c->body->colliders.push_back(c.get());
  records_.collidersRegrouped = false;
}

void ComponentSync::AddStaticObject(ColliderRecord& rec) {
  rec.layer = rec.collider->gameObject().layer;
  rec.object->setUserIndex(rec.layer);
  world_.addCollisionObject(rec.object.get(), btBroadphaseProxy::StaticFilter,
                            btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
}

namespace {
const Mesh* MeshOf(const Collider& c) {
  return c.kind() == ColliderKind::Mesh ? static_cast<const MeshCollider&>(c).sharedMesh().get()
                                        : nullptr;
}
}  // namespace

void ComponentSync::PrepareStaticMeshes(StaticMeshBuilds::Place place) {
  TakePreparedMeshes();
  std::vector<std::unique_ptr<BulletShape>> shapes;
  std::vector<ColliderRecord*> records;
  for (auto& recPtr : records_.colliders) {
    ColliderRecord& rec = *recPtr;
    const Collider* c = rec.collider.get();
    if (rec.removed || !c || rec.object || rec.prepared) continue;
    const Mesh* mesh = MeshOf(*c);
    if (!mesh || !c->isActiveAndEnabled() || c->attachedRigidbody()) continue;
    std::unique_ptr<BulletShape> shape =
        BulletShape::TakeStaticMesh(static_cast<const MeshCollider&>(*c), std::move(probe_));
    // A tree kept from an earlier load is only copied: that is left to the first step. The
    // shape it was looked up with is kept to look up the next one (a reload's meshes all have
    // their trees), so that looking allocates nothing.
    if (shape && shape->TreeKept()) probe_ = std::move(shape);
    if (!shape) continue;
    rec.preparedKey = ShapeKey::Of(*c);
    rec.preparedRevision = mesh->revision();
    shapes.push_back(std::move(shape));
    records.push_back(&rec);
  }
  preparing_.Start(std::move(shapes), place);
  preparingFor_ = std::move(records);
}

void ComponentSync::TakePreparedMeshes() {
  if (!preparing_.pending()) return;
  const std::vector<ColliderRecord*> records = std::exchange(preparingFor_, {});
  std::vector<std::unique_ptr<BulletShape>> shapes = preparing_.Finish();
  // Records are let go or given to other colliders only by Purge and RemoveAll, which take
  // the shapes first: each record is still the one its shape was taken for.
  for (size_t i = 0; i < shapes.size(); ++i)
    records[i]->prepared = std::move(shapes[i]);
}

void ComponentSync::PlaceStatic(ColliderRecord& rec, bool rebuild) {
  const Collider& c = *rec.collider;
  btTransform pose;
  if (rebuild) {
    // A shape built at the load stands if the collider and its mesh are as they were then.
    const Mesh* mesh = MeshOf(c);
    if (rec.prepared && rec.preparedKey == rec.key && mesh &&
        mesh->revision() == rec.preparedRevision) {
      rec.shape = std::move(rec.prepared);
      pose = BulletShape::StaticPose(c);
    } else {
      rec.shape = BulletShape::ForStatic(c, pose);
    }
    rec.prepared.reset();
    rec.object = std::make_unique<btCollisionObject>();
    rec.object->setCollisionShape(rec.shape->shape());
    rec.object->setUserPointer(&rec.objectOwner);
    rec.object->setWorldTransform(pose);
    AddStaticObject(rec);
  } else {
    const Transform& t = c.transform();
    pose = PoseOf(t);
    pose.setOrigin(pose * ToBt(Scale(c.center, t.lossyScale())));
    rec.object->setWorldTransform(pose);
    world_.updateSingleAabb(rec.object.get());
  }
  rec.lastPosition = c.transform().position();
  rec.lastRotation = c.transform().rotation();
  rec.stamp.Take(c.transform());
}

// ---------------------------------------------------------------- bodies

namespace {
/// A Bullet body as a new one starts, in the memory of `kept` (a body gone, out of every
/// world) if there is one: made anew in place, it holds nothing of its former life.
std::unique_ptr<btRigidBody> NewBody(std::unique_ptr<btRigidBody> kept) {
  const btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, nullptr);
  if (!kept) return std::make_unique<btRigidBody>(info);
  btRigidBody* at = kept.release();
  at->~btRigidBody();
  return std::unique_ptr<btRigidBody>(new (at) btRigidBody(info));
}
}  // namespace

void ComponentSync::AddBodyToWorld(BodyRecord& rec) {
  // Kinematic bodies and bodies without colliders are added like Bullet's static ones;
  // the layer filter decides the rest.
  rec.layer = rec.rb->gameObject().layer;
  rec.body->setUserIndex(rec.layer);
  world_.addRigidBody(rec.body.get());
  rec.inWorld = true;
}

void ComponentSync::RemoveBodyFromWorld(BodyRecord& rec) {
  world_.removeRigidBody(rec.body.get());
  rec.inWorld = false;
}

void ComponentSync::RebuildShape(BodyRecord& rec) {
  const bool wasIn = rec.inWorld;
  if (wasIn) RemoveBodyFromWorld(rec);
  colliderList_.clear();
  for (ColliderRecord* c : rec.colliders)
    colliderList_.push_back(c->collider.get());
  // A shape that is what a new one would be stands: the body's own, or the one the body
  // gone before it left.
  const Transform& t = rec.rb->transform();
  if (!(rec.shape && rec.shape->Fits(colliderList_, t))) {
    if (rec.keptShape && rec.keptShape->Fits(colliderList_, t))
      rec.shape = std::move(rec.keptShape);
    else
      rec.shape = BulletShape::ForBody(colliderList_, t);
  }
  rec.keptShape.reset();
  rec.body->setCollisionShape(rec.shape->shape());
  rec.shapeDirty = false;
  rec.mass = -1;  // mass properties follow the new shape
  if (wasIn) AddBodyToWorld(rec);
}

namespace {
/// Below these (m/s, rad/s) for Bullet's two seconds, a body falls asleep.
constexpr btScalar kSleepingSpeed = 0.4f;
constexpr btScalar kSleepingTurn = 0.5f;
}  // namespace

namespace {
float MassOf(const Rigidbody& rb) {
  return rb.mass > 0 ? rb.mass : 1e-3f;
}

bool MassPropertiesChanged(const BodyRecord& rec, const Rigidbody& rb) {
  return MassOf(rb) != rec.mass || rb.isKinematic != rec.kinematic || rb.useGravity != rec.gravity;
}
}  // namespace

void ComponentSync::ApplyMassProperties(BodyRecord& rec, Rigidbody& rb) {
  const bool kinematic = rb.isKinematic;
  const float mass = MassOf(rb);
  if (rec.inWorld) RemoveBodyFromWorld(rec);
  btRigidBody& body = *rec.body;
  const int flags = body.getCollisionFlags();
  if (kinematic) {
    body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    body.setMassProps(0, btVector3(0, 0, 0));
    // Moved by the game, never asleep: Bullet takes its velocity from each move.
    body.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    body.setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    // A dynamic body sleeps once it has rested a while, as Bullet lets it, and wakes on a
    // contact, a push, a move by the game, a joint that changes or a mover it hangs on.
    // Resting means all but still: Bullet's own thresholds would stop a ball rolling slowly
    // across the floor. A body without gravity floats at whatever speed it was given (a
    // slow ball in flight) and never sleeps.
    body.setSleepingThresholds(kSleepingSpeed, kSleepingTurn);
    body.forceActivationState(rb.useGravity ? ACTIVE_TAG : DISABLE_DEACTIVATION);
    body.activate(true);
    btVector3 inertia(0, 0, 0);
    if (rec.shape->isEmpty()) {
      // A body without colliders still turns, like a small ball.
      const btScalar i = 0.4f * mass * 0.1f * 0.1f;
      inertia.setValue(i, i, i);
    } else {
      rec.shape->shape()->calculateLocalInertia(mass, inertia);
    }
    body.setMassProps(mass, inertia);
  }
  body.updateInertiaTensor();
  if (rb.useGravity)
    body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
  else
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  rec.mass = mass;
  rec.kinematic = kinematic;
  rec.gravity = rb.useGravity;
  AddBodyToWorld(rec);
  if (!rb.useGravity) body.setGravity(btVector3(0, 0, 0));
}

void ComponentSync::HandOverMotion(BodyRecord& rec, Rigidbody& rb, SyncPurpose purpose) {
  btRigidBody& body = *rec.body;
  if (purpose != SyncPurpose::Step) return;
  if (!PhysicsAccess::HasPendingMotion(rb)) {
    // Left alone by the game since the last step, as most bodies are.
  } else if (!rec.kinematic) {
    // Whatever the game sets or pushes wakes the body (a muscle's pull is a push too).
    Vec3 v;
    bool woken = false;
    if (PhysicsAccess::TakeSetVelocity(rb, v)) {
      body.setLinearVelocity(ToBt(v));
      woken = true;
    }
    if (PhysicsAccess::TakeSetAngularVelocity(rb, v)) {
      body.setAngularVelocity(ToBt(v));
      woken = true;
    }
    // Most bodies get no push in a step: nothing of a zero one reaches Bullet.
    const PhysicsAccess::PendingPush push = PhysicsAccess::TakePush(rb);
    auto apply = [&](Vec3 amount, void (btRigidBody::*give)(const btVector3&)) {
      if (amount == Vec3{}) return;
      (body.*give)(ToBt(amount));
      woken = true;
    };
    apply(push.impulse, &btRigidBody::applyCentralImpulse);
    apply(push.angularImpulse, &btRigidBody::applyTorqueImpulse);
    apply(push.force, &btRigidBody::applyCentralForce);
    apply(push.torque, &btRigidBody::applyTorque);
    if (woken) body.activate(true);
  } else {
    PhysicsAccess::TakePush(rb);
  }
  // The speed of an impact in this step, as the contacts will report it.
  rec.velocityBefore = body.getLinearVelocity();
}

void ComponentSync::SyncBodies(SyncPurpose purpose) {
  records_.kinematicMoved = false;
  for (auto& recPtr : records_.bodies) {
    BodyRecord& rec = *recPtr;
    Rigidbody& rb = *rec.rb;
    const Transform& t = rb.transform();
    if (!rb.gameObject().activeInHierarchy()) {
      if (rec.inWorld) RemoveBodyFromWorld(rec);
      continue;
    }
    if (!rec.body) {
      const Vec3 p = t.position();
      const Quat q = t.rotation();
      rec.body = NewBody(std::move(rec.keptBody));
      rec.body->setUserPointer(&rec.objectOwner);
      const btTransform pose(ToBt(q.normalized()), ToBt(p));
      rec.body->setWorldTransform(pose);
      rec.body->setInterpolationWorldTransform(pose);
      rec.lastPosition = p;
      rec.lastRotation = q;
      rec.poseFromStamp = false;
      rec.stamp.Clear();
      rec.shapeDirty = true;
    }
    if (rec.shapeDirty) RebuildShape(rec);
    if (MassPropertiesChanged(rec, rb)) ApplyMassProperties(rec, rb);
    if (rec.inWorld && (matrix_.changed() || rb.gameObject().layer != rec.layer)) {
      // Pairs were kept or refused under the old layer: the body enters the broadphase anew.
      RemoveBodyFromWorld(rec);
    }
    if (!rec.inWorld) AddBodyToWorld(rec);
    btRigidBody& body = *rec.body;
    if (rb.drag != rec.drag || rb.angularDrag != rec.angularDrag) {
      body.setDamping(DampingOf(rb.drag), DampingOf(rb.angularDrag));
      rec.drag = rb.drag;
      rec.angularDrag = rb.angularDrag;
    }
    rec.moved = false;
    // Only a transform of the chain that changed can have moved the body: the world pose is
    // worked out when the stamp no longer holds.
    if (!rec.stamp.Holds(t)) {
      const Vec3 p = t.position();
      const Quat q = t.rotation();
      if (rec.poseFromStamp) {
        rec.lastPosition = rec.stamp.Position();
        rec.lastRotation = rec.stamp.Rotation();
        rec.poseFromStamp = false;
      }
      if (!(p == rec.lastPosition) || !(q == rec.lastRotation)) Teleport(rec, p, q);
      rec.stamp.Take(t);
    }
    HandOverMotion(rec, rb, purpose);
  }
}

void ComponentSync::Teleport(BodyRecord& rec, Vec3 p, Quat q) {
  btRigidBody& body = *rec.body;
  const btTransform pose(ToBt(q.normalized()), ToBt(p));
  body.setWorldTransform(pose);
  // A kinematic body gets its velocity from the move; a dynamic one is teleported, and
  // wakes where it lands.
  if (!rec.kinematic) {
    body.setInterpolationWorldTransform(pose);
    body.activate(true);
  }
  rec.moved = rec.kinematic;
  records_.kinematicMoved = records_.kinematicMoved || rec.kinematic;
  rec.lastPosition = p;
  rec.lastRotation = q;
}

void ComponentSync::WriteBack() {
  for (auto& recPtr : records_.bodies) {
    BodyRecord& rec = *recPtr;
    if (!rec.inWorld) continue;
    Rigidbody& rb = *rec.rb;
    const btRigidBody& body = *rec.body;
    // A body asleep before and after the step has not moved: its transform and velocities
    // (none) stand as written. One that falls asleep in this step moved in it, and is written.
    const bool wasAsleep = rec.asleep;
    rec.asleep = !rec.kinematic && !body.isActive();
    if (wasAsleep && rec.asleep) continue;
    if (!rec.kinematic) {
      const btTransform& pose = body.getWorldTransform();
      rb.transform().SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
    }
    PhysicsAccess::StoreVelocities(rb, FromBt(body.getLinearVelocity()),
                                   FromBt(body.getAngularVelocity()));
  }
  // Stamped once every body is placed (a body under another one moves with it): the pose
  // as written is worked out only if game code changes the chain before the next step.
  for (auto& recPtr : records_.bodies) {
    BodyRecord& rec = *recPtr;
    if (!rec.inWorld || rec.kinematic || rec.asleep) continue;
    const Transform& t = rec.rb->transform();
    rec.poseFromStamp = rec.stamp.Take(t);
    if (!rec.poseFromStamp) {
      rec.lastPosition = t.position();
      rec.lastRotation = t.rotation();
    }
  }
}

// ---------------------------------------------------------------- removal

void ComponentSync::Purge() {
  TakePreparedMeshes();
  for (auto& c : records_.colliders) {
    const bool ownerGone = c->body && c->body->removed;
    if (c->removed || ownerGone) {
      if (c->body) {
        std::erase(c->body->colliders, c.get());
        c->body->shapeDirty = true;
        c->body = nullptr;
      }
      // Forces a fresh placement: a collider whose body went becomes static or joins
      // another body.
      c->attachedBody = nullptr;
      c->active = false;
      c->key = ShapeKey{};
      records_.collidersRegrouped = true;
    }
    if (c->removed && c->object) {
      world_.removeCollisionObject(c->object.get());
      c->object.reset();
      records_.staticsChanged = true;
    }
  }
  records_.colliders.Retire([](const ColliderRecord& c) { return c.removed; });
  for (auto& b : records_.bodies)
    if (b->removed && b->inWorld) RemoveBodyFromWorld(*b);
  records_.bodies.Retire([](const BodyRecord& b) { return b.removed; });
}

void ComponentSync::RemoveAll() {
  TakePreparedMeshes();
  for (auto& c : records_.colliders)
    if (c->object) world_.removeCollisionObject(c->object.get());
  for (auto& b : records_.bodies)
    if (b->inWorld) world_.removeRigidBody(b->body.get());
}

void ComponentSync::HandSparesTo(ComponentSync& next) {
  // A probe is never built, so it holds nothing of this world: only its lists' room.
  if (probe_) next.probe_ = std::move(probe_);
}

}  // namespace paw
