// BulletWorld: the physics of one loaded scene on a Bullet dynamics world. It keeps the
// records of the scene's physics components and runs a step in order: bring Bullet in line
// with the components (ComponentSync, JointSync), step Bullet once, write the bodies back,
// break overloaded joints and read the contacts into a buffer for the runtime to dispatch.
// From the start of a step until its contacts have been dispatched the world is locked:
// components that come meanwhile join after the dispatch, and queries read the step's
// state. Game code never runs inside Bullet's step.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "backends/bullet/collision_matrix.h"
#include "backends/bullet/component_sync.h"
#include "backends/bullet/contact_reader.h"
#include "backends/bullet/joint_sync.h"
#include "backends/bullet/world_records.h"
#include "engine/contact_dispatch.h"
#include "platform/physics.h"

namespace paw {

class Runtime;

class BulletWorld final : public IPhysicsWorld {
 public:
  using JointBreakHook = JointSync::BreakHook;

  /// `configuration` (Bullet's pools and collision algorithms), `dispatcher` and
  /// `broadphase` outlive the world; one of each serves every world of a run, so a scene
  /// load does not make them again. The broadphase is empty when the world comes.
  BulletWorld(btCollisionConfiguration& configuration, btCollisionDispatcher& dispatcher,
              btBroadphaseInterface& broadphase, JointBreakHook onJointBreak);
  ~BulletWorld() override;
  BulletWorld(const BulletWorld&) = delete;
  BulletWorld& operator=(const BulletWorld&) = delete;

  /// One physics step of `dt` seconds; the world stays locked until EndContacts.
  void Step(float dt);
  /// The contacts of the last step.
  const ContactBuffer& contacts() const { return contacts_; }
  /// The last step's contacts have been dispatched: the world unlocks and takes in the
  /// components that came meanwhile.
  void EndContacts();
  bool locked() const { return locked_; }
  /// Hands every live component over to `next`, in the order they came (objects kept
  /// across a scene load keep their physics).
  void MoveLiveComponentsTo(BulletWorld& next);
  /// A scene has loaded: the shapes of its static meshes are built from now on, on a worker
  /// thread when a second core is free, rather than in the first step; the first sync (a
  /// step or a query) takes them, waiting for them if it must.
  void PrepareStaticShapes(StaticMeshBuilds::Place place = StaticMeshBuilds::Place::Aside);

  void Add(Rigidbody& body) override;
  void Add(Collider& collider) override;
  void Add(Joint& joint) override;
  void Remove(Rigidbody& body) override;
  void Remove(Collider& collider) override;
  void Remove(Joint& joint) override;
  bool Raycast(const Ray& ray, float maxDistance, int layerMask, RaycastHit* hit) override;
  void IgnoreLayerCollision(int layer1, int layer2, bool ignore) override;
  bool GetIgnoreLayerCollision(int layer1, int layer2) const override;
  Vec3 gravity() const override { return gravity_; }
  void SetGravity(Vec3 gravity) override;

  /// The Bullet world itself, for benchmarks that compare with it.
  btDiscreteDynamicsWorld& dynamicsWorld() { return *world_; }
  /// Hash of every body's pose, in the order the bodies came: equal runs give equal hashes.
  std::uint64_t PoseHash() const;
  size_t bodyCount() const { return records_.bodies.size(); }
  /// Dynamic bodies in the world that are awake (not sleeping).
  size_t awakeBodyCount() const;
  /// Whether `body` is in the world and awake; false for a sleeping or unknown body.
  bool IsAwake(const Rigidbody& body) const;
  /// Records of bodies gone, kept with their Bullet bodies and shapes for the next bodies.
  size_t spareBodyCount() const { return records_.bodies.spareCount(); }
  /// Lets go of what gone bodies, colliders and joints left for the next ones: the memory
  /// goes back to the heap, and the next ones are made new.
  void ReleaseSpareRecords();

 private:
  enum class MemberKind { Body, Collider, Joint };
  struct DeferredAdd {
    MemberKind kind;
    Ref<Component> component;
  };

  void Sync(SyncPurpose purpose);
  /// Wakes the bodies that hang by a joint on a kinematic body the game moved, and every
  /// body when a static collider changed.
  void WakeWhatTheGameMoved();
  void Defer(MemberKind kind, Component& component);
  void AddDeferred(const DeferredAdd& add, BulletWorld& into);
  void ForgetDeferred(const Component& component);

  btCollisionDispatcher& dispatcher_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  CollisionMatrix matrix_;
  WorldRecords records_;
  ComponentSync components_;
  JointSync joints_;
  ContactReader contactReader_;
  ContactBuffer contacts_;

  // Components that woke while the world was locked, in the order they came.
  std::vector<DeferredAdd> deferred_;
  std::uint64_t hierarchySeen_ = 0;
  // The runtime and its hierarchy revision at the last search for dead components.
  const Runtime* runtimeSeen_ = nullptr;
  std::uint64_t deadCheckSeen_ = 0;
  // A query sync looked the colliders' bodies up; the joints look theirs up at the step.
  bool jointsLookUpPending_ = false;
  Vec3 gravity_{0, -9.81f, 0};
  bool locked_ = false;
  // Something moved in Bullet since its bounding boxes were last brought up to date.
  bool boundsStale_ = true;
};

}  // namespace paw
