// BulletWorld: the order of a step, registration of components and the lock.
#include "backends/bullet/bullet_world.h"

#include <cstring>

#include "backends/bullet/world_queries.h"
#include "engine/runtime.h"

namespace paw {

namespace {
const Runtime* CurrentRuntime() {
  return Runtime::HasCurrent() ? &Runtime::Current() : nullptr;
}

template <class T, class Record>
void MarkRemoved(RecordList<T, Record>& list, const T& component, WorldRecords& records) {
  Record* rec = list.Unindex(component);
  if (!rec) return;
  rec->removed = true;
  records.needsPurge = true;
  records.membersChanged = true;
}
}  // namespace

BulletWorld::BulletWorld(btCollisionConfiguration& configuration, btCollisionDispatcher& dispatcher,
                         btBroadphaseInterface& broadphase, JointBreakHook onJointBreak)
    : dispatcher_(dispatcher),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, solver_.get(),
                                                       &configuration)),
      components_(*world_, records_, matrix_),
      joints_(*world_, records_, std::move(onJointBreak)) {
  world_->getPairCache()->setOverlapFilterCallback(&matrix_.filter());
  world_->setGravity(ToBt(gravity_));
}

BulletWorld::~BulletWorld() {
  joints_.RemoveAll();
  records_.joints.clear();
  components_.RemoveAll();
  records_.colliders.clear();
  records_.bodies.clear();
  ReleaseSpareRecords();
  world_.reset();
}

void BulletWorld::ReleaseSpareRecords() {
  records_.joints.ForgetSpares();
  records_.colliders.ForgetSpares();
  records_.bodies.ForgetSpares();
}

// ---------------------------------------------------------------- registration

void BulletWorld::Add(Rigidbody& rb) {
  if (locked_) return Defer(MemberKind::Body, rb);
  if (auto* rec = records_.bodies.Add(rb)) {
    rec->rb = Ref<Rigidbody>(&rb);
    rec->objectOwner.body = rec;
    records_.membersChanged = records_.collidersRegrouped = true;
  }
}

void BulletWorld::Add(Collider& collider) {
  if (locked_) return Defer(MemberKind::Collider, collider);
  if (auto* rec = records_.colliders.Add(collider)) {
    rec->order = records_.nextColliderOrder++;
    rec->kind = collider.kind();
    rec->collider = Ref<Collider>(&collider);
    rec->objectOwner.staticCollider = rec;
    records_.membersChanged = records_.collidersRegrouped = true;
  }
}

void BulletWorld::Add(Joint& joint) {
  if (locked_) return Defer(MemberKind::Joint, joint);
  if (auto* rec = records_.joints.Add(joint)) {
    rec->joint = Ref<Joint>(&joint);
    rec->kind = joint.kind();
    records_.membersChanged = true;
  }
}

void BulletWorld::Defer(MemberKind kind, Component& component) {
  deferred_.push_back({kind, Ref<Component>(&component)});
}

// `into` is this world after a dispatch, or the next one when components move over. A component
// that has died or is about to be destroyed is dropped.
void BulletWorld::AddDeferred(const DeferredAdd& add, BulletWorld& into) {
  Component* c = add.component.get();
  if (!c || c->destroyRequested()) return;
  switch (add.kind) {
    case MemberKind::Body:
      into.Add(static_cast<Rigidbody&>(*c));
      break;
    case MemberKind::Collider:
      into.Add(static_cast<Collider&>(*c));
      break;
    case MemberKind::Joint:
      into.Add(static_cast<Joint&>(*c));
      break;
  }
}

// Without this, a component added and then removed under the lock would still join at EndContacts.
// One removed and then added again keeps its new entry, since removal comes first.
void BulletWorld::ForgetDeferred(const Component& component) {
  std::erase_if(deferred_, [&](const DeferredAdd& d) { return d.component.get() == &component; });
}

void BulletWorld::Remove(Rigidbody& rb) {
  ForgetDeferred(rb);
  MarkRemoved(records_.bodies, rb, records_);
}

void BulletWorld::Remove(Collider& collider) {
  ForgetDeferred(collider);
  MarkRemoved(records_.colliders, collider, records_);
}

void BulletWorld::Remove(Joint& joint) {
  ForgetDeferred(joint);
  MarkRemoved(records_.joints, joint, records_);
}

// Copies the settings first, then goes kind by kind: bodies, colliders, joints, and last those
// still waiting for the lock. Broken joints stay behind. The records here are only read, not
// cleared.
void BulletWorld::MoveLiveComponentsTo(BulletWorld& next) {
  next.matrix_.CopyFrom(matrix_);
  next.SetGravity(gravity_);
  for (auto& b : records_.bodies)
    if (!b->removed)
      if (Rigidbody* rb = b->rb.get(); rb && !rb->destroyRequested()) next.Add(*rb);
  for (auto& c : records_.colliders)
    if (!c->removed)
      if (Collider* col = c->collider.get(); col && !col->destroyRequested()) next.Add(*col);
  for (auto& j : records_.joints)
    if (!j->removed && !j->broken)
      if (Joint* joint = j->joint.get(); joint && !joint->destroyRequested()) next.Add(*joint);
  for (const DeferredAdd& add : deferred_)
    AddDeferred(add, next);
}

void BulletWorld::HandRecordsTo(BulletWorld& next) {
  // Joints first: a constraint is let go only once it is out of the world.
  joints_.RemoveAll();
  components_.RemoveAll();
  records_.joints.HandOverTo(next.records_.joints);
  records_.colliders.HandOverTo(next.records_.colliders);
  records_.bodies.HandOverTo(next.records_.bodies);
  components_.HandSparesTo(next.components_);
}

void BulletWorld::PrepareStaticShapes(StaticMeshBuilds::Place place) {
  if (!locked_) components_.PrepareStaticMeshes(place);
}

// ---------------------------------------------------------------- step

void BulletWorld::Sync(SyncPurpose purpose) {
  // The static meshes built ahead since the load join their colliders before anything else.
  components_.TakePreparedMeshes();
  // Components die only in the runtime's destroys, and each of those moves the hierarchy's
  // revision on: the records are searched for dead components only then, or always when no
  // runtime is there to tell.
  const Runtime* runtime = CurrentRuntime();
  const std::uint64_t revision = runtime ? runtime->hierarchyRevision() : 0;
  if (!runtime || runtime != runtimeSeen_ || revision != deadCheckSeen_) records_.MarkDeadRecords();
  runtimeSeen_ = runtime;
  deadCheckSeen_ = revision;
  if (records_.needsPurge) {
    records_.needsPurge = false;
    joints_.Purge();
    components_.Purge();
    records_.membersChanged = true;
  }
  // Which body each collider and joint belongs to changes only with the hierarchy.
  const bool lookUpBodies = records_.membersChanged || revision != hierarchySeen_;
  hierarchySeen_ = revision;
  records_.membersChanged = false;
  components_.SyncColliders(lookUpBodies);
  components_.SyncBodies(purpose);
  // A query leaves the joints to the step; their bodies are looked up again then.
  if (purpose == SyncPurpose::Step) {
    joints_.Sync(lookUpBodies || jointsLookUpPending_);
    jointsLookUpPending_ = false;
  } else {
    jointsLookUpPending_ = jointsLookUpPending_ || lookUpBodies;
  }
  matrix_.ClearChanged();
  boundsStale_ = true;
  WakeWhatTheGameMoved();
}

void BulletWorld::WakeWhatTheGameMoved() {
  // Kinematic bodies stay out of Bullet's islands, so a body hanging on a mover by a joint
  // sleeps on unless told that the mover moved.
  if (records_.kinematicMoved) {
    for (auto& j : records_.joints) {
      if (!j->inWorld || !j->constraint) continue;
      BodyRecord* a = j->a;
      BodyRecord* b = j->b;
      if (a && b && a->moved && b->body && !b->kinematic) b->body->activate(true);
      if (a && b && b->moved && a->body && !a->kinematic) a->body->activate(true);
    }
  }
  if (records_.staticsChanged) {
    records_.staticsChanged = false;
    for (auto& b : records_.bodies)
      if (b->inWorld && !b->kinematic) b->body->activate(true);
  }
}

void BulletWorld::Step(float dt) {
  if (locked_) EndContacts();  // the last step's contacts were never dispatched
  Sync(SyncPurpose::Step);
  locked_ = true;
  world_->stepSimulation(dt, 0);
  components_.WriteBack();
  joints_.BreakOverloaded();
  contactReader_.Read(dispatcher_, contacts_);
}

void BulletWorld::EndContacts() {
  // Unlocking must come first, or Add would put each component straight back into the waiting
  // list.
  locked_ = false;
  // A deferred component may be gone by now; its Ref says so.
  std::vector<DeferredAdd> adds;
  // The loop walks a list of its own, so nothing that touches deferred_ meanwhile can upset it.
  adds.swap(deferred_);
  for (const DeferredAdd& add : adds)
    AddDeferred(add, *this);
  // Keeps the storage for the next step's late-comers.
  adds.clear();
  deferred_.swap(adds);
}

// ---------------------------------------------------------------- queries

bool BulletWorld::Raycast(const Ray& ray, float maxDistance, int layerMask, RaycastHit* hit) {
  // Between steps only components that came or went are brought in; while locked the
  // step's state is what is read.
  if (!locked_ && records_.membersChanged) Sync(SyncPurpose::Query);
  // Rays cast between two syncs share one update of the boxes. The first ray after a step pays for
  // it, even while the world is locked.
  if (boundsStale_) {
    world_->updateAabbs();
    boundsStale_ = false;
  }
  return CastRay(*world_, ray, maxDistance, layerMask, hit);
}

void BulletWorld::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  matrix_.Ignore(layer1, layer2, ignore);
}

bool BulletWorld::GetIgnoreLayerCollision(int layer1, int layer2) const {
  return matrix_.Ignored(layer1, layer2);
}

void BulletWorld::SetGravity(Vec3 gravity) {
  gravity_ = gravity;
  world_->setGravity(ToBt(gravity));
  records_.staticsChanged = true;  // every body feels it: all wake at the next step
  // Bodies with gravity switched off keep none.
  for (auto& b : records_.bodies)
    if (b->body && !b->gravity) b->body->setGravity(btVector3(0, 0, 0));
}

size_t BulletWorld::awakeBodyCount() const {
  size_t awake = 0;
  for (const auto& b : records_.bodies)
    if (b->inWorld && !b->kinematic && b->body->isActive()) ++awake;
  return awake;
}

bool BulletWorld::IsAwake(const Rigidbody& body) const {
  const BodyRecord* rec = records_.bodies.Find(&body);
  return rec && rec->inWorld && rec->body->isActive();
}

// Mixes each float's bits byte by byte, lowest first, so both the order and the exact bits count:
// 0.0 and -0.0 hash differently. Records without a Bullet body are skipped, and with no bodies the
// start value comes back.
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
  for (const auto& b : records_.bodies) {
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
