// BulletWorld: keeping a Bullet world in step with the scene's physics components.
#include "backends/bullet/bullet_world.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "backends/bullet/physics_access.h"

namespace paw {

namespace {
// Contact points further apart than this are near misses, not contacts.
constexpr float kContactOffset = 0.01f;
// Rays are cast at most this far.
constexpr float kMaxRayLength = 1e5f;

btScalar Radians(float degrees) {
  return degrees * SIMD_PI / 180.0f;
}
// Bullet damps by (1 - d)^dt, the game's drag by about e^(-drag dt).
btScalar DampingOf(float drag) {
  return drag <= 0 ? 0 : 1 - std::exp(-drag);
}
std::uint64_t PairKey(std::uint64_t a, std::uint64_t b) {
  return (a << 32) | (b & 0xffffffffu);
}
}  // namespace

class BulletWorld::LayerFilter final : public btOverlapFilterCallback {
 public:
  explicit LayerFilter(const BulletWorld& world) : world_(world) {}
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    return world_.ShouldCollide(static_cast<btCollisionObject*>(p0->m_clientObject),
                                static_cast<btCollisionObject*>(p1->m_clientObject));
  }

 private:
  const BulletWorld& world_;
};

BulletWorld::BulletWorld(JointBreakHook onJointBreak) : onJointBreak_(std::move(onJointBreak)) {
  configuration_ = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher_ = std::make_unique<btCollisionDispatcher>(configuration_.get());
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                     solver_.get(), configuration_.get());
  filter_ = std::make_unique<LayerFilter>(*this);
  world_->getPairCache()->setOverlapFilterCallback(filter_.get());
  world_->setGravity(ToBt(gravity_));
}

BulletWorld::~BulletWorld() {
  for (auto& j : joints_)
    if (j->constraint && j->inWorld) world_->removeConstraint(j->constraint.get());
  joints_.clear();
  for (auto& c : colliders_)
    if (c->object) world_->removeCollisionObject(c->object.get());
  for (auto& b : bodies_)
    if (b->inWorld) world_->removeRigidBody(b->body.get());
  colliders_.clear();
  bodies_.clear();
  world_.reset();
}

// ---------------------------------------------------------------- registration

void BulletWorld::Add(Rigidbody& rb) {
  if (bodyIndex_.count(&rb)) return;
  auto rec = std::make_unique<BodyRec>();
  rec->rb = Ref<Rigidbody>(&rb);
  rec->order = nextOrder_++;
  rec->tag.body = rec.get();
  bodyIndex_[&rb] = rec.get();
  bodies_.push_back(std::move(rec));
  structureDirty_ = true;
}

void BulletWorld::Add(Collider& collider) {
  for (auto& c : colliders_)
    if (!c->removed && c->collider.get() == &collider) return;
  auto rec = std::make_unique<ColliderRec>();
  rec->collider = Ref<Collider>(&collider);
  rec->order = nextOrder_++;
  rec->tag.staticCollider = rec.get();
  colliders_.push_back(std::move(rec));
  structureDirty_ = true;
}

void BulletWorld::Add(Joint& joint) {
  for (auto& j : joints_)
    if (!j->removed && j->joint.get() == &joint) return;
  auto rec = std::make_unique<JointRec>();
  rec->joint = Ref<Joint>(&joint);
  rec->order = nextOrder_++;
  joints_.push_back(std::move(rec));
}

void BulletWorld::Remove(Rigidbody& rb) {
  if (auto it = bodyIndex_.find(&rb); it != bodyIndex_.end()) {
    it->second->removed = true;
    bodyIndex_.erase(it);
    needsPurge_ = true;
  }
}

void BulletWorld::Remove(Collider& collider) {
  for (auto& c : colliders_)
    if (c->collider.get() == &collider) {
      c->removed = true;
      needsPurge_ = true;
    }
}

void BulletWorld::Remove(Joint& joint) {
  for (auto& j : joints_)
    if (j->joint.get() == &joint) {
      j->removed = true;
      needsPurge_ = true;
    }
}

void BulletWorld::MoveLiveComponentsTo(BulletWorld& next) {
  std::memcpy(next.ignoredLayers_, ignoredLayers_, sizeof ignoredLayers_);
  next.SetGravity(gravity_);
  for (auto& b : bodies_)
    if (!b->removed)
      if (Rigidbody* rb = b->rb.get(); rb && !rb->destroyRequested()) next.Add(*rb);
  for (auto& c : colliders_)
    if (!c->removed)
      if (Collider* col = c->collider.get(); col && !col->destroyRequested()) next.Add(*col);
  for (auto& j : joints_)
    if (!j->removed && !j->broken)
      if (Joint* joint = j->joint.get(); joint && !joint->destroyRequested()) next.Add(*joint);
}

BulletWorld::BodyRec* BulletWorld::FindBody(const Rigidbody* rb) const {
  if (!rb) return nullptr;
  auto it = bodyIndex_.find(rb);
  return it == bodyIndex_.end() ? nullptr : it->second;
}

void BulletWorld::Purge() {
  // References die when their objects do, with or without OnDestroy (runtime shutdown).
  for (auto& b : bodies_)
    if (!b->removed && !b->rb) {
      b->removed = true;
      needsPurge_ = true;
    }
  for (auto& c : colliders_)
    if (!c->removed && !c->collider) {
      c->removed = true;
      needsPurge_ = true;
    }
  for (auto& j : joints_)
    if (!j->removed && !j->joint) {
      j->removed = true;
      needsPurge_ = true;
    }
  if (!needsPurge_) return;
  needsPurge_ = false;

  for (auto& j : joints_) {
    const bool bodyGone = (j->a && j->a->removed) || (j->b && j->b->removed);
    if ((j->removed || bodyGone) && j->constraint) DropConstraint(*j);
  }
  std::erase_if(joints_, [](const std::unique_ptr<JointRec>& j) { return j->removed; });

  for (auto& c : colliders_) {
    const bool ownerGone = c->owner && c->owner->removed;
    if (c->removed || ownerGone) {
      if (c->owner) {
        std::erase(c->owner->colliders, c.get());
        c->owner->shapeDirty = true;
        c->owner = nullptr;
      }
      // Forces a fresh placement: a collider whose body went becomes static or joins
      // another body.
      c->active = false;
      c->key = ShapeKey{};
      structureDirty_ = true;
    }
    if (c->removed && c->object) {
      world_->removeCollisionObject(c->object.get());
      c->object.reset();
    }
  }
  std::erase_if(colliders_, [](const std::unique_ptr<ColliderRec>& c) { return c->removed; });

  for (auto& b : bodies_)
    if (b->removed && b->inWorld) RemoveBodyFromWorld(*b);
  std::erase_if(bodies_, [](const std::unique_ptr<BodyRec>& b) { return b->removed; });
}

// ---------------------------------------------------------------- sync

void BulletWorld::Sync(float dt, bool applyPushes) {
  Purge();
  SyncColliders();
  SyncBodies(dt, applyPushes);
  SyncJoints();
  matrixChanged_ = false;
}

void BulletWorld::SyncColliders() {
  for (auto& recPtr : colliders_) {
    ColliderRec& rec = *recPtr;
    Collider* c = rec.collider.get();
    const bool active = c->isActiveAndEnabled();
    BodyRec* owner = nullptr;
    bool waiting = false;
    if (active) {
      if (Rigidbody* rb = c->attachedRigidbody()) {
        owner = FindBody(rb);
        // A body that has not woken yet: the collider waits for it rather than turning static.
        waiting = owner == nullptr;
      }
    }
    const ShapeKey key = active && !waiting ? ShapeKey::Of(*c) : ShapeKey{};
    const bool usable = active && !waiting;
    if (usable == rec.active && owner == rec.owner && key == rec.key) {
      if (usable && !owner) {
        if (matrixChanged_ || c->gameObject().layer != rec.layer) {
          world_->removeCollisionObject(rec.object.get());
          rec.layer = c->gameObject().layer;
          rec.object->setUserIndex(rec.layer);
          world_->addCollisionObject(
              rec.object.get(), btBroadphaseProxy::StaticFilter,
              btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        }
        const Transform& t = c->transform();
        const Vec3 p = t.position();
        const Quat q = t.rotation();
        if (!(p == rec.lastPosition) || !(q == rec.lastRotation)) PlaceStatic(rec, false);
      }
      continue;
    }
    structureDirty_ = true;
    if (rec.owner != owner) {
      if (rec.owner) {
        std::erase(rec.owner->colliders, &rec);
        rec.owner->shapeDirty = true;
      }
      if (owner) owner->shapeDirty = true;
    } else if (owner) {
      owner->shapeDirty = true;
    }
    const bool wasStatic = rec.object != nullptr;
    const bool staysStatic = usable && !owner;
    bool refitted = false;
    if (wasStatic && staysStatic && rec.key.kind == key.kind) {
      if (auto* mesh = dynamic_cast<MeshCollider*>(c); mesh && rec.key.scale == key.scale)
        refitted = rec.shape->Refit(*mesh);
    }
    rec.owner = owner;
    rec.active = usable;
    rec.key = key;
    if (refitted) {
      world_->updateSingleAabb(rec.object.get());
      continue;
    }
    if (wasStatic) {
      world_->removeCollisionObject(rec.object.get());
      rec.object.reset();
      rec.shape.reset();
    }
    if (staysStatic) PlaceStatic(rec, true);
  }
  // Bodies list their colliders in registration order, which is the child order of a
  // compound shape.
  if (structureDirty_) {
    for (auto& b : bodies_)
      if (b->shapeDirty) b->colliders.clear();
    for (auto& c : colliders_)
      if (c->owner && c->owner->shapeDirty) c->owner->colliders.push_back(c.get());
    structureDirty_ = false;
  }
}

void BulletWorld::PlaceStatic(ColliderRec& rec, bool rebuild) {
  const Collider& c = *rec.collider;
  btTransform pose;
  if (rebuild) {
    rec.shape = BulletShape::ForStatic(c, pose);
    rec.object = std::make_unique<btCollisionObject>();
    rec.object->setCollisionShape(rec.shape->shape());
    rec.object->setUserPointer(&rec.tag);
    rec.object->setWorldTransform(pose);
    rec.layer = c.gameObject().layer;
    rec.object->setUserIndex(rec.layer);
    world_->addCollisionObject(rec.object.get(), btBroadphaseProxy::StaticFilter,
                               btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
  } else {
    const Transform& t = c.transform();
    pose = PoseOf(t);
    pose.setOrigin(pose * ToBt(Scale(c.center, t.lossyScale())));
    rec.object->setWorldTransform(pose);
    world_->updateSingleAabb(rec.object.get());
  }
  rec.lastPosition = c.transform().position();
  rec.lastRotation = c.transform().rotation();
}

void BulletWorld::AddBodyToWorld(BodyRec& rec) {
  // Kinematic bodies and bodies without colliders are added like Bullet's static ones;
  // the layer filter decides the rest.
  rec.layer = rec.rb->gameObject().layer;
  rec.body->setUserIndex(rec.layer);
  world_->addRigidBody(rec.body.get());
  rec.inWorld = true;
}

void BulletWorld::RemoveBodyFromWorld(BodyRec& rec) {
  world_->removeRigidBody(rec.body.get());
  rec.inWorld = false;
}

void BulletWorld::RebuildShape(BodyRec& rec) {
  const bool wasIn = rec.inWorld;
  if (wasIn) RemoveBodyFromWorld(rec);
  std::vector<Collider*> list;
  for (ColliderRec* c : rec.colliders)
    list.push_back(c->collider.get());
  auto shape = BulletShape::ForBody(list, rec.rb->transform());
  rec.body->setCollisionShape(shape->shape());
  rec.shape = std::move(shape);
  rec.shapeDirty = false;
  rec.mass = -1;  // mass properties follow the new shape
  if (wasIn) AddBodyToWorld(rec);
}

void BulletWorld::SyncBodies(float dt, bool applyPushes) {
  (void)dt;
  for (auto& recPtr : bodies_) {
    BodyRec& rec = *recPtr;
    Rigidbody& rb = *rec.rb;
    const Transform& t = rb.transform();
    if (!rb.gameObject().activeInHierarchy()) {
      if (rec.inWorld) RemoveBodyFromWorld(rec);
      continue;
    }
    const Vec3 p = t.position();
    const Quat q = t.rotation();
    if (!rec.body) {
      btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, nullptr);
      rec.body = std::make_unique<btRigidBody>(info);
      rec.body->setUserPointer(&rec.tag);
      // Bodies never sleep: a sleeping body would not notice a kinematic mover pulling on
      // it through a joint.
      rec.body->setActivationState(DISABLE_DEACTIVATION);
      const btTransform pose(ToBt(q.normalized()), ToBt(p));
      rec.body->setWorldTransform(pose);
      rec.body->setInterpolationWorldTransform(pose);
      rec.lastPosition = p;
      rec.lastRotation = q;
      rec.shapeDirty = true;
    }
    if (rec.shapeDirty) RebuildShape(rec);

    const bool kinematic = rb.isKinematic;
    const float mass = rb.mass > 0 ? rb.mass : 1e-3f;
    if (mass != rec.mass || kinematic != rec.kinematic || rb.useGravity != rec.gravity) {
      if (rec.inWorld) RemoveBodyFromWorld(rec);
      btRigidBody& body = *rec.body;
      int flags = body.getCollisionFlags();
      if (kinematic) {
        body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setMassProps(0, btVector3(0, 0, 0));
      } else {
        body.setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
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
    if (rec.inWorld && (matrixChanged_ || rb.gameObject().layer != rec.layer)) {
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

    if (!(p == rec.lastPosition) || !(q == rec.lastRotation)) {
      const btTransform pose(ToBt(q.normalized()), ToBt(p));
      body.setWorldTransform(pose);
      // A kinematic body gets its velocity from the move; a dynamic one is teleported.
      if (!kinematic) body.setInterpolationWorldTransform(pose);
      rec.lastPosition = p;
      rec.lastRotation = q;
    }
    if (!kinematic) {
      Vec3 v;
      if (PhysicsAccess::TakeSetVelocity(rb, v)) body.setLinearVelocity(ToBt(v));
      if (PhysicsAccess::TakeSetAngularVelocity(rb, v)) body.setAngularVelocity(ToBt(v));
      if (applyPushes) {
        const PhysicsAccess::PendingPush push = PhysicsAccess::TakePush(rb);
        body.applyCentralImpulse(ToBt(push.impulse));
        body.applyTorqueImpulse(ToBt(push.angularImpulse));
        body.applyCentralForce(ToBt(push.force));
        body.applyTorque(ToBt(push.torque));
      }
    } else if (applyPushes) {
      PhysicsAccess::TakePush(rb);
    }
    rec.velocityBefore = body.getLinearVelocity();
  }
}

void BulletWorld::SyncJoints() {
  for (auto& recPtr : joints_) {
    JointRec& rec = *recPtr;
    if (rec.broken) continue;
    Joint& joint = *rec.joint;
    BodyRec* a = FindBody(joint.gameObject().GetComponent<Rigidbody>());
    Rigidbody* connected = joint.connectedBody.get();
    BodyRec* b = FindBody(connected);
    if (rec.constraint && (a != rec.a || b != rec.b)) DropConstraint(rec);
    // A joint whose connected body is gone holds nothing any more.
    if (rec.hadConnectedBody && !connected) continue;
    const bool wanted = joint.gameObject().activeInHierarchy() && a && a->inWorld &&
                        (!connected || (b && b->inWorld));
    if (!rec.constraint) {
      if (wanted) MakeConstraint(rec);
      if (!rec.constraint) continue;
    } else if (wanted != rec.inWorld) {
      if (wanted)
        world_->addConstraint(rec.constraint.get(), !joint.enableCollision);
      else
        world_->removeConstraint(rec.constraint.get());
      rec.inWorld = wanted;
    }
    rec.feedback.m_appliedForceBodyA.setZero();
    rec.feedback.m_appliedTorqueBodyA.setZero();
    rec.feedback.m_appliedForceBodyB.setZero();
    rec.feedback.m_appliedTorqueBodyB.setZero();
    auto* spring = dynamic_cast<SpringJoint*>(&joint);
    if (spring && (spring->minDistance > 0 || spring->maxDistance > 0)) {
      // The spring rests anywhere between the two distances: its rest point slides along
      // the line between the anchors.
      auto* c = static_cast<btGeneric6DofSpring2Constraint*>(rec.constraint.get());
      c->calculateTransforms();
      const btTransform& fa = c->getCalculatedTransformA();
      const btVector3 d =
          fa.getBasis().transpose() * (c->getCalculatedTransformB().getOrigin() - fa.getOrigin());
      const btScalar length = d.length();
      const btScalar lo = std::max(0.0f, spring->minDistance);
      const btScalar hi = std::max(lo, spring->maxDistance);
      const btScalar rest = std::clamp(length, lo, hi);
      const btVector3 point = length > 1e-6f ? d * (rest / length) : btVector3(0, 0, 0);
      for (int i = 0; i < 3; ++i)
        c->setEquilibriumPoint(i, point[i]);
    }
  }
}

void BulletWorld::MakeConstraint(JointRec& rec) {
  Joint& joint = *rec.joint;
  BodyRec* a = FindBody(joint.gameObject().GetComponent<Rigidbody>());
  Rigidbody* connected = joint.connectedBody.get();
  BodyRec* b = FindBody(connected);
  btRigidBody& bodyA = *a->body;
  btRigidBody& bodyB = b ? *b->body : btTypedConstraint::getFixedBody();
  const btTransform poseA = bodyA.getWorldTransform();
  const btTransform poseB = b ? b->body->getWorldTransform() : btTransform::getIdentity();
  const Transform& ta = joint.transform();

  const Vec3 anchorWorld = ta.TransformPoint(joint.anchor);
  Vec3 connectedWorld;
  if (joint.autoConfigureConnectedAnchor) {
    connectedWorld = anchorWorld;
    joint.connectedAnchor =
        connected ? connected->transform().InverseTransformPoint(anchorWorld) : anchorWorld;
  } else {
    connectedWorld = connected ? connected->transform().TransformPoint(joint.connectedAnchor)
                               : joint.connectedAnchor;
  }

  btMatrix3x3 basis = poseA.getBasis();
  auto* character = dynamic_cast<CharacterJoint*>(&joint);
  if (character) {
    // The frame's x is the twist axis, y the first swing axis.
    const btVector3 x = ToBt(ta.TransformDirection(character->axis)).normalized();
    btVector3 z = x.cross(ToBt(ta.TransformDirection(character->swingAxis)));
    if (z.length2() < 1e-8f)
      z = x.cross(btVector3(0, 1, 0)).length2() > 1e-8f ? x.cross(btVector3(0, 1, 0))
                                                        : x.cross(btVector3(1, 0, 0));
    z.normalize();
    const btVector3 y = z.cross(x);
    basis.setValue(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
  }
  const btTransform frameWorldA(basis, ToBt(anchorWorld));
  btTransform frameWorldB(basis, ToBt(connectedWorld));
  btTransform frameInA = poseA.inverse() * frameWorldA;
  btTransform frameInB = poseB.inverse() * frameWorldB;

  std::unique_ptr<btTypedConstraint> made;
  if (dynamic_cast<FixedJoint*>(&joint)) {
    made = std::make_unique<btFixedConstraint>(bodyA, bodyB, frameInA, frameInB);
  } else if (auto* spring = dynamic_cast<SpringJoint*>(&joint)) {
    auto c = std::make_unique<btGeneric6DofSpring2Constraint>(bodyA, bodyB, frameInA, frameInB);
    // Lower above upper leaves an axis free.
    c->setLinearLowerLimit(btVector3(1, 1, 1));
    c->setLinearUpperLimit(btVector3(-1, -1, -1));
    c->setAngularLowerLimit(btVector3(1, 1, 1));
    c->setAngularUpperLimit(btVector3(-1, -1, -1));
    for (int i = 0; i < 3; ++i) {
      c->enableSpring(i, true);
      // Unlimited: Bullet would otherwise soften a stiff spring on a light body until it
      // lags far behind what it follows.
      c->setStiffness(i, std::max(0.0f, spring->spring), false);
      c->setDamping(i, std::max(0.0f, spring->damper), false);
      c->setEquilibriumPoint(i, 0);
    }
    made = std::move(c);
  } else if (character) {
    // Bullet's twist limit is symmetric: the frame on A turns to the middle of the range.
    const float low = std::min(character->lowTwistLimit, character->highTwistLimit);
    const float high = std::max(character->lowTwistLimit, character->highTwistLimit);
    const btQuaternion middle(btVector3(1, 0, 0), Radians((low + high) * 0.5f));
    frameInA.setBasis(frameInA.getBasis() * btMatrix3x3(middle));
    auto c = std::make_unique<btConeTwistConstraint>(bodyA, bodyB, frameInA, frameInB);
    // swingSpan1 limits turning about the frame's z, swingSpan2 about its y (swingAxis).
    c->setLimit(Radians(std::fabs(character->swing2Limit)),
                Radians(std::fabs(character->swing1Limit)), Radians((high - low) * 0.5f));
    made = std::move(c);
  }
  if (!made) return;
  made->setJointFeedback(&rec.feedback);
  made->enableFeedback(true);
  rec.constraint = std::move(made);
  rec.a = a;
  rec.b = b;
  rec.anchorInA = frameInA.getOrigin();
  rec.hadConnectedBody = connected != nullptr;
  world_->addConstraint(rec.constraint.get(), !joint.enableCollision);
  rec.inWorld = true;
}

void BulletWorld::DropConstraint(JointRec& rec) {
  if (rec.inWorld) world_->removeConstraint(rec.constraint.get());
  rec.constraint.reset();
  rec.inWorld = false;
  rec.a = rec.b = nullptr;
}

// ---------------------------------------------------------------- step

void BulletWorld::Step(float dt) {
  lastDt_ = dt;
  Sync(dt, true);
  world_->stepSimulation(dt, 0);
  WriteBack();
  BreakJoints();
  ReadContacts();
}

void BulletWorld::WriteBack() {
  for (auto& recPtr : bodies_) {
    BodyRec& rec = *recPtr;
    if (!rec.inWorld) continue;
    Rigidbody& rb = *rec.rb;
    const btRigidBody& body = *rec.body;
    if (!rec.kinematic) {
      const btTransform& pose = body.getWorldTransform();
      rb.transform().SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
    }
    PhysicsAccess::StoreVelocities(rb, FromBt(body.getLinearVelocity()),
                                   FromBt(body.getAngularVelocity()));
  }
  // Read back once every body is placed: a body under another one moves with it.
  for (auto& recPtr : bodies_) {
    if (!recPtr->inWorld || recPtr->kinematic) continue;
    const Transform& t = recPtr->rb->transform();
    recPtr->lastPosition = t.position();
    recPtr->lastRotation = t.rotation();
  }
}

void BulletWorld::BreakJoints() {
  for (auto& recPtr : joints_) {
    JointRec& rec = *recPtr;
    if (!rec.constraint || !rec.inWorld) continue;
    Joint* joint = rec.joint.get();
    // Bullet's own breaking threshold holds every row of a joint to one impulse, the turning
    // rows too, so a joint would break under torque on its force threshold: both loads are
    // measured here instead.
    bool broken = !std::isinf(joint->breakForce) &&
                  rec.feedback.m_appliedForceBodyA.length() >= std::max(0.0f, joint->breakForce);
    if (!broken && !std::isinf(joint->breakTorque)) {
      // The feedback's torque on A includes the moment of the joint's force about A's
      // centre; what the joint itself carries is the rest.
      const btVector3 lever = rec.a->body->getWorldTransform().getBasis() * rec.anchorInA;
      const btVector3 torque =
          rec.feedback.m_appliedTorqueBodyA - lever.cross(rec.feedback.m_appliedForceBodyA);
      broken = torque.length() >= std::max(0.0f, joint->breakTorque);
    }
    if (!broken) continue;
    DropConstraint(rec);
    rec.broken = true;
    if (onJointBreak_) onJointBreak_(*joint);
    Destroy(*joint);
  }
}

Collider* BulletWorld::ColliderAt(const btCollisionObject* object, int index,
                                  ColliderRec** rec) const {
  auto* tag = static_cast<const Tag*>(object->getUserPointer());
  *rec = nullptr;
  if (!tag) return nullptr;
  if (tag->staticCollider) {
    *rec = tag->staticCollider;
  } else if (tag->body) {
    const BodyRec& body = *tag->body;
    if (!body.shape) return nullptr;
    if (!body.shape->isCompound()) {
      if (body.colliders.size() == 1) *rec = body.colliders[0];
    } else if (index >= 0 && static_cast<size_t>(index) < body.colliders.size()) {
      *rec = body.colliders[static_cast<size_t>(index)];
    }
  }
  return *rec ? (*rec)->collider.get() : nullptr;
}

void BulletWorld::ReadContacts() {
  events_.clear();
  eventIndex_.clear();
  touching_.clear();
  const int manifolds = dispatcher_->getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    for (int k = 0; k < m->getNumContacts(); ++k) {
      const btManifoldPoint& pt = m->getContactPoint(k);
      if (pt.getDistance() > kContactOffset) continue;
      ColliderRec* r0;
      ColliderRec* r1;
      if (!ColliderAt(m->getBody0(), pt.m_index0, &r0) ||
          !ColliderAt(m->getBody1(), pt.m_index1, &r1))
        continue;
      const bool swapped = r0->order > r1->order;
      ColliderRec* a = swapped ? r1 : r0;
      ColliderRec* b = swapped ? r0 : r1;
      const std::uint64_t key = PairKey(a->order, b->order);
      auto [it, fresh] = eventIndex_.try_emplace(key, events_.size());
      if (fresh) {
        events_.push_back(PairEvent{a, b, touchingBefore_.count(key) == 0, {}});
        touching_.insert(key);
      }
      ContactPoint cp;
      cp.point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
      // Bullet's normal points from body 1 to body 0.
      cp.normal = FromBt(swapped ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB);
      cp.separation = pt.getDistance();
      cp.thisCollider = a->collider.get();
      cp.otherCollider = b->collider.get();
      events_[it->second].points.push_back(cp);
    }
  }
  std::swap(touching_, touchingBefore_);
}

void BulletWorld::SendTo(GameObject& target, const Collision& collision, bool begins) {
  // Index loop: a handler may add components.
  for (size_t i = 0; i < target.components().size(); ++i) {
    Component* c = target.components()[i].get();
    if (!c->isActiveAndEnabled() || c->destroyRequested()) continue;
    if (begins)
      c->OnCollisionEnter(collision);
    else
      c->OnCollisionStay(collision);
  }
}

void BulletWorld::Dispatch() {
  for (size_t e = 0; e < events_.size(); ++e) {
    const PairEvent& event = events_[e];
    Collider* ca = event.a->collider.get();
    Collider* cb = event.b->collider.get();
    if (!ca || !cb) continue;
    Rigidbody* ra = event.a->owner ? event.a->owner->rb.get() : nullptr;
    Rigidbody* rbB = event.b->owner ? event.b->owner->rb.get() : nullptr;
    const Vec3 va = event.a->owner ? FromBt(event.a->owner->velocityBefore) : Vec3{};
    const Vec3 vb = event.b->owner ? FromBt(event.b->owner->velocityBefore) : Vec3{};

    Collision toA;
    toA.gameObject = &cb->gameObject();
    toA.transform = &cb->transform();
    toA.rigidbody = rbB;
    toA.collider = cb;
    toA.relativeVelocity = va - vb;
    toA.contacts = event.points;
    Collision toB;
    toB.gameObject = &ca->gameObject();
    toB.transform = &ca->transform();
    toB.rigidbody = ra;
    toB.collider = ca;
    toB.relativeVelocity = vb - va;
    toB.contacts = event.points;
    for (ContactPoint& p : toB.contacts) {
      p.normal = -p.normal;
      std::swap(p.thisCollider, p.otherCollider);
    }
    SendTo(ca->gameObject(), toA, event.begins);
    if (ra && &ra->gameObject() != &ca->gameObject() && ra->isActiveAndEnabled())
      SendTo(ra->gameObject(), toA, event.begins);
    // The first side's handlers may have switched the second side off.
    if (!cb->isActiveAndEnabled()) continue;
    SendTo(cb->gameObject(), toB, event.begins);
    if (rbB && &rbB->gameObject() != &cb->gameObject() && rbB->isActiveAndEnabled())
      SendTo(rbB->gameObject(), toB, event.begins);
  }
}

// ---------------------------------------------------------------- queries

bool BulletWorld::ShouldCollide(const btCollisionObject* a, const btCollisionObject* b) const {
  auto* ta = static_cast<const Tag*>(a->getUserPointer());
  auto* tb = static_cast<const Tag*>(b->getUserPointer());
  if (!ta || !tb) return false;
  if (a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject()) return false;
  if ((ta->body && (!ta->body->shape || ta->body->shape->isEmpty())) ||
      (tb->body && (!tb->body->shape || tb->body->shape->isEmpty())))
    return false;
  const int la = a->getUserIndex(), lb = b->getUserIndex();
  if (la < 0 || la >= LayerMask::kCount || lb < 0 || lb >= LayerMask::kCount) return true;
  return ((ignoredLayers_[la] >> lb) & 1u) == 0;
}

bool BulletWorld::Raycast(const Ray& ray, float maxDistance, int layerMask, RaycastHit* hit) {
  Sync(lastDt_, false);
  world_->updateAabbs();
  const float length = std::min(maxDistance, kMaxRayLength);
  if (!(length > 0)) return false;
  const btVector3 from = ToBt(ray.origin);
  const btVector3 to = ToBt(ray.origin + ray.direction.normalized() * length);

  struct Callback final : btCollisionWorld::ClosestRayResultCallback {
    Callback(const btVector3& f, const btVector3& t, int m)
        : ClosestRayResultCallback(f, t), mask(m) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      const int layer = object->getUserIndex();
      if (layer < 0 || layer >= LayerMask::kCount || ((mask >> layer) & 1) == 0) return false;
      auto* tag = static_cast<const Tag*>(object->getUserPointer());
      return tag && !(tag->body && tag->body->shape && tag->body->shape->isEmpty());
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result,
                             bool normalInWorld) override {
      childIndex = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
      return ClosestRayResultCallback::addSingleResult(result, normalInWorld);
    }
    int mask;
    int childIndex = -1;
  } callback(from, to, layerMask);
  world_->rayTest(from, to, callback);
  if (!callback.hasHit()) return false;
  ColliderRec* rec = nullptr;
  Collider* collider = ColliderAt(callback.m_collisionObject, callback.childIndex, &rec);
  if (!collider) return false;
  if (hit) {
    hit->point = FromBt(callback.m_hitPointWorld);
    hit->normal = FromBt(callback.m_hitNormalWorld.normalized());
    hit->distance = callback.m_closestHitFraction * length;
    hit->collider = collider;
    hit->rigidbody = rec->owner ? rec->owner->rb.get() : nullptr;
    hit->transform = hit->rigidbody ? &hit->rigidbody->transform() : &collider->transform();
  }
  return true;
}

void BulletWorld::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  if (layer1 < 0 || layer1 >= LayerMask::kCount || layer2 < 0 || layer2 >= LayerMask::kCount) {
    Log::Error("IgnoreLayerCollision: no layer " +
               std::to_string(layer1 < 0 || layer1 >= LayerMask::kCount ? layer1 : layer2));
    return;
  }
  const std::uint32_t bit1 = 1u << layer2, bit2 = 1u << layer1;
  matrixChanged_ = true;
  if (ignore) {
    ignoredLayers_[layer1] |= bit1;
    ignoredLayers_[layer2] |= bit2;
  } else {
    ignoredLayers_[layer1] &= ~bit1;
    ignoredLayers_[layer2] &= ~bit2;
  }
}

bool BulletWorld::GetIgnoreLayerCollision(int layer1, int layer2) const {
  if (layer1 < 0 || layer1 >= LayerMask::kCount || layer2 < 0 || layer2 >= LayerMask::kCount)
    return false;
  return ((ignoredLayers_[layer1] >> layer2) & 1u) != 0;
}

void BulletWorld::SetGravity(Vec3 gravity) {
  gravity_ = gravity;
  world_->setGravity(ToBt(gravity));
  // Bodies with gravity switched off keep none.
  for (auto& b : bodies_)
    if (b->body && !b->gravity) b->body->setGravity(btVector3(0, 0, 0));
}

std::uint64_t BulletWorld::PoseHash() const {
  std::uint64_t h = 1469598103934665603ull;
  auto mix = [&h](float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    for (int i = 0; i < 4; ++i) {
      h ^= (bits >> (8 * i)) & 0xffu;
      h *= 1099511628211ull;
    }
  };
  for (const auto& b : bodies_) {
    if (!b->body) continue;
    const btTransform& t = b->body->getWorldTransform();
    const btQuaternion q = t.getRotation();
    for (int i = 0; i < 3; ++i)
      mix(t.getOrigin()[i]);
    mix(q.x());
    mix(q.y());
    mix(q.z());
    mix(q.w());
  }
  return h;
}

}  // namespace paw
