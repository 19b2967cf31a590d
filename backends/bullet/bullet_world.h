// BulletWorld: the physics of one loaded scene on a Bullet dynamics world. Before each step
// it reads the physics components (new and removed ones, activity, shapes, mass, gravity,
// forces, kinematic and teleported poses, joint thresholds); it steps Bullet once; then it
// writes dynamic bodies back to their transforms, breaks overloaded joints and reads the
// contact manifolds into begin and stay events, which Dispatch hands to the components.
// Game code never runs inside Bullet's step.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "backends/bullet/bullet_shape.h"
#include "platform/physics.h"

namespace paw {

class BulletWorld final : public IPhysicsWorld {
 public:
  /// Called for every joint that breaks, after its constraint is gone and before its
  /// component is destroyed (at the end of the frame).
  using JointBreakHook = std::function<void(Joint&)>;

  explicit BulletWorld(JointBreakHook onJointBreak);
  ~BulletWorld() override;
  BulletWorld(const BulletWorld&) = delete;
  BulletWorld& operator=(const BulletWorld&) = delete;

  /// One physics step of `dt` seconds, contacts buffered for Dispatch.
  void Step(float dt);
  /// OnCollisionEnter / OnCollisionStay of the last step, to the components on each
  /// collider's object and on its body's object.
  void Dispatch();
  /// Hands every live component over to `next`, in the order they came (objects kept
  /// across a scene load keep their physics).
  void MoveLiveComponentsTo(BulletWorld& next);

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
  size_t bodyCount() const { return bodies_.size(); }
  size_t jointCount() const { return joints_.size(); }

 private:
  struct BodyRec;
  struct ColliderRec;
  struct JointRec;
  /// What a Bullet collision object stands for.
  struct Tag {
    BodyRec* body = nullptr;
    ColliderRec* staticCollider = nullptr;
  };
  struct BodyRec {
    Ref<Rigidbody> rb;
    std::uint64_t order = 0;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<BulletShape> shape;
    std::vector<ColliderRec*> colliders;  // child order of the shape
    Tag tag;
    bool inWorld = false;
    bool shapeDirty = true;
    bool removed = false;
    // What was given to Bullet, to notice changes.
    float mass = -1, drag = -1, angularDrag = -1;
    bool kinematic = false, gravity = true;
    int layer = -1;
    Vec3 lastPosition;
    Quat lastRotation;
    btVector3 velocityBefore;
  };
  struct ColliderRec {
    Ref<Collider> collider;
    std::uint64_t order = 0;
    BodyRec* owner = nullptr;                   // attached to a body, or
    std::unique_ptr<btCollisionObject> object;  // static
    std::unique_ptr<BulletShape> shape;         // static
    ShapeKey key;
    Tag tag;
    bool active = false;
    bool removed = false;
    int layer = -1;
    Vec3 lastPosition;
    Quat lastRotation;
  };
  struct JointRec {
    Ref<Joint> joint;
    std::uint64_t order = 0;
    std::unique_ptr<btTypedConstraint> constraint;
    btJointFeedback feedback;
    BodyRec* a = nullptr;
    BodyRec* b = nullptr;
    btVector3 anchorInA;  // for the torque at the joint
    bool hadConnectedBody = false;
    bool inWorld = false;
    bool broken = false;
    bool removed = false;
  };
  struct PairEvent {
    ColliderRec* a;
    ColliderRec* b;
    bool begins;
    std::vector<ContactPoint> points;  // seen from a
  };

  void Sync(float dt, bool applyPushes);
  void SyncColliders();
  void SyncBodies(float dt, bool applyPushes);
  void SyncJoints();
  void RebuildShape(BodyRec& rec);
  void PlaceStatic(ColliderRec& rec, bool rebuild);
  void AddBodyToWorld(BodyRec& rec);
  void RemoveBodyFromWorld(BodyRec& rec);
  void MakeConstraint(JointRec& rec);
  void DropConstraint(JointRec& rec);
  void WriteBack();
  void BreakJoints();
  void ReadContacts();
  Collider* ColliderAt(const btCollisionObject* object, int index, ColliderRec** rec) const;
  BodyRec* FindBody(const Rigidbody* rb) const;
  void Purge();
  void SendTo(GameObject& target, const Collision& collision, bool begins);
  bool ShouldCollide(const btCollisionObject* a, const btCollisionObject* b) const;

  class LayerFilter;

  JointBreakHook onJointBreak_;
  std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btBroadphaseInterface> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::unique_ptr<btOverlapFilterCallback> filter_;

  std::vector<std::unique_ptr<BodyRec>> bodies_;
  std::vector<std::unique_ptr<ColliderRec>> colliders_;
  std::vector<std::unique_ptr<JointRec>> joints_;
  std::unordered_map<const Rigidbody*, BodyRec*> bodyIndex_;
  std::uint64_t nextOrder_ = 0;
  bool structureDirty_ = true;
  // The collision matrix changed: every object is put into the broadphase again, so pairs
  // found or refused under the old matrix are looked at afresh.
  bool matrixChanged_ = false;
  bool needsPurge_ = false;

  std::uint32_t ignoredLayers_[LayerMask::kCount] = {};
  Vec3 gravity_{0, -9.81f, 0};
  float lastDt_ = 0.02f;

  std::vector<PairEvent> events_;
  std::unordered_map<std::uint64_t, size_t> eventIndex_;
  std::unordered_set<std::uint64_t> touching_, touchingBefore_;
};

}  // namespace paw
