// Physics as the game sees it: rigid bodies, colliders, joints, contacts, layers and ray
// casts. The components are data: the physics world that the backend installs reads them
// before each physics step and writes the results back after it (body poses and
// velocities, broken joints), then the runtime's contact dispatch calls OnCollisionEnter and
// OnCollisionStay. Queries and the layer matrix go to that world through Services; with no
// world installed the components keep their values and queries find nothing.
//
// Queries see the world as the last physics step left it, plus the components that woke
// since; an object moved by game code is found at its new place after the next step. While
// contacts are dispatched the world is locked: queries read the step's state, and bodies,
// colliders and joints that come or go join or leave the world after the dispatch.
#pragma once

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/engine.h"
#include "platform/math.h"
#include "platform/render.h"

namespace paw {

class Collider;
class Joint;
class Rigidbody;

/// What shape a collider has, so the physics world needs no type tests to build it.
enum class ColliderKind { Box, Sphere, Capsule, Mesh };
/// What a joint holds, so the physics world needs no type tests to build it.
enum class JointKind { Fixed, Spring, Character };

/// How AddForce acts: Force and Acceleration over the next physics step (the speed gained
/// is force x step length / mass), Impulse and VelocityChange as a sudden change of speed.
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

/// The project's 32 layers. The names are fixed here so that every scene and every run
/// agrees on them; which layers collide is the world's collision matrix (Physics).
class LayerMask {
 public:
  static constexpr int kCount = 32;
  /// The layer of that name, or -1.
  static int NameToLayer(std::string_view name) {
    for (int i = 0; i < kCount; ++i)
      if (!Names()[i].empty() && Names()[i] == name) return i;
    return -1;
  }
  /// The name of a layer; empty for an unnamed layer or a number out of range.
  static std::string_view LayerToName(int layer) {
    return layer >= 0 && layer < kCount ? Names()[layer] : std::string_view{};
  }
  /// Bits of the named layers; unknown names add nothing.
  static int GetMask(std::initializer_list<std::string_view> names) {
    int mask = 0;
    for (std::string_view n : names)
      if (int layer = NameToLayer(n); layer >= 0) mask |= 1 << layer;
    return mask;
  }

 private:
  static const std::string_view* Names() {
    static constexpr std::string_view kNames[kCount] = {"Default",
                                                        "TransparentFX",
                                                        "Ignore Raycast",
                                                        "",
                                                        "Water",
                                                        "UI",
                                                        "",
                                                        "",
                                                        "Player",
                                                        "Enemy",
                                                        "Animal",
                                                        "Ball",
                                                        "Ground",
                                                        "",
                                                        "",
                                                        "",
                                                        "",
                                                        "",
                                                        "",
                                                        "",
                                                        "",
                                                        "",
                                                        "",
                                                        "",
                                                        "",
                                                        "",
                                                        "",
                                                        "",
                                                        "",
                                                        "",
                                                        "",
                                                        ""};
    return kNames;
  }
};

/// One point of a contact, seen from the side that receives the Collision.
struct ContactPoint {
  Vec3 point;
  Vec3 normal;           ///< unit, from the other collider towards this one
  float separation = 0;  ///< negative while the shapes overlap
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

/// A contact between two colliders, as one side receives it. Pointers are valid for the
/// call the Collision is passed to.
struct Collision {
  GameObject* gameObject = nullptr;  ///< the other collider's object
  Transform* transform = nullptr;    ///< the other collider's transform
  Rigidbody* rigidbody = nullptr;    ///< the other collider's body; null for a static collider
  Collider* collider = nullptr;      ///< the other collider
  /// This side's velocity minus the other side's, as they were before the step (the speed
  /// of the impact, not what the solver left of it).
  Vec3 relativeVelocity;
  std::vector<ContactPoint> contacts;

  int contactCount() const { return static_cast<int>(contacts.size()); }
  const ContactPoint& GetContact(int index) const {
    return contacts.at(static_cast<size_t>(index));
  }
};

struct RaycastHit {
  Vec3 point;
  Vec3 normal;
  float distance = 0;
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;
  Transform* transform = nullptr;
};

/// What the physics components need from the world that simulates them. The physics
/// backend installs one in Services for as long as it runs; a new world comes with every
/// scene load.
class IPhysicsWorld {
 public:
  virtual ~IPhysicsWorld() = default;
  // Components announce themselves when they wake and leave when they are destroyed.
  virtual void Add(Rigidbody& body) = 0;
  virtual void Add(Collider& collider) = 0;
  virtual void Add(Joint& joint) = 0;
  virtual void Remove(Rigidbody& body) = 0;
  virtual void Remove(Collider& collider) = 0;
  virtual void Remove(Joint& joint) = 0;

  virtual bool Raycast(const Ray& ray, float maxDistance, int layerMask, RaycastHit* hit) = 0;
  virtual void IgnoreLayerCollision(int layer1, int layer2, bool ignore) = 0;
  virtual bool GetIgnoreLayerCollision(int layer1, int layer2) const = 0;
  virtual Vec3 gravity() const = 0;
  virtual void SetGravity(Vec3 gravity) = 0;
};

/// World-wide physics: ray casts, the collision matrix and gravity of the loaded scene.
class Physics {
 public:
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();
  /// Every layer but "Ignore Raycast".
  static constexpr int kDefaultRaycastLayers = ~(1 << 2);

  static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                      int layerMask = kDefaultRaycastLayers) {
    IPhysicsWorld* world = Services::Find<IPhysicsWorld>();
    return world && world->Raycast(ray, maxDistance, layerMask, &hit);
  }
  static bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                      int layerMask = kDefaultRaycastLayers) {
    return Raycast(Ray{origin, direction.normalized()}, hit, maxDistance, layerMask);
  }
  /// Whether contacts between the two layers are ignored (all layers collide by default).
  static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true) {
    if (IPhysicsWorld* world = Services::Find<IPhysicsWorld>())
      world->IgnoreLayerCollision(layer1, layer2, ignore);
  }
  static bool GetIgnoreLayerCollision(int layer1, int layer2) {
    IPhysicsWorld* world = Services::Find<IPhysicsWorld>();
    return world && world->GetIgnoreLayerCollision(layer1, layer2);
  }
  static Vec3 gravity() {
    IPhysicsWorld* world = Services::Find<IPhysicsWorld>();
    return world ? world->gravity() : Vec3{0, -9.81f, 0};
  }
  static void SetGravity(Vec3 g) {
    if (IPhysicsWorld* world = Services::Find<IPhysicsWorld>()) world->SetGravity(g);
  }
};

namespace detail {
/// Wakes and destroys of the physics components reach the world through here.
template <class T>
void AddToWorld(T& component) {
  if (IPhysicsWorld* world = Services::Find<IPhysicsWorld>()) world->Add(component);
}
template <class T>
void RemoveFromWorld(T& component) {
  if (IPhysicsWorld* world = Services::Find<IPhysicsWorld>()) world->Remove(component);
}
}  // namespace detail

/// A body that the physics world moves (dynamic) or that follows its transform (kinematic).
/// Colliders on its object and on children without a body of their own make its shape.
class Rigidbody : public Behaviour<Rigidbody> {
 public:
  float mass = 1;
  float drag = 0;
  float angularDrag = 0.05f;
  bool useGravity = true;
  /// Moved only by its transform; pushes dynamic bodies, is never pushed.
  bool isKinematic = false;

  /// World velocity as the last physics step left it, or as last set.
  Vec3 velocity() const { return velocity_; }
  void SetVelocity(Vec3 v) {
    velocity_ = v;
    velocitySet_ = true;
  }
  /// Radians per second about each world axis.
  Vec3 angularVelocity() const { return angularVelocity_; }
  void SetAngularVelocity(Vec3 w) {
    angularVelocity_ = w;
    angularVelocitySet_ = true;
  }
  /// Applied at the centre of mass when the next physics step begins.
  void AddForce(Vec3 force, ForceMode mode = ForceMode::Force) {
    switch (mode) {
      case ForceMode::Force:
        force_ += force;
        break;
      case ForceMode::Acceleration:
        force_ += force * mass;
        break;
      case ForceMode::Impulse:
        impulse_ += force;
        break;
      case ForceMode::VelocityChange:
        impulse_ += force * mass;
        break;
    }
  }
  /// Force and Acceleration act over the next step, Impulse and VelocityChange as a sudden
  /// change; the Acceleration and VelocityChange modes take the torque as given.
  void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force) {
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration)
      torque_ += torque;
    else
      angularImpulse_ += torque;
  }

  void Awake() override { detail::AddToWorld(*this); }
  void OnDestroy() override { detail::RemoveFromWorld(*this); }

 private:
  friend class PhysicsAccess;
  Vec3 velocity_, angularVelocity_;
  bool velocitySet_ = false, angularVelocitySet_ = false;
  Vec3 force_, torque_, impulse_, angularImpulse_;
};

/// Base of the collider shapes. A collider joins the nearest body on its object or above
/// it; without one it is static. Shape values are read when the collider's body is built
/// and again whenever they change.
class Collider : public ComponentFamily<Collider> {
 public:
  /// Offset of the shape from the object's origin, in its local space.
  Vec3 center;

  /// The body this collider is part of, or null for a static collider.
  Rigidbody* attachedRigidbody() const { return gameObject().GetComponentInParent<Rigidbody>(); }
  /// The world-space box around the shape.
  virtual Bounds bounds() const = 0;
  virtual ColliderKind kind() const = 0;

  void Awake() override { detail::AddToWorld(*this); }
  void OnDestroy() override { detail::RemoveFromWorld(*this); }

 protected:
  /// The world box of a local box (centre `c`, half-size `e`) on this collider's transform.
  Bounds WorldBounds(Vec3 c, Vec3 e) const {
    const Transform& t = transform();
    const Vec3 s = t.lossyScale();
    const Vec3 half{std::fabs(e.x * s.x), std::fabs(e.y * s.y), std::fabs(e.z * s.z)};
    const Quat r = t.rotation();
    Vec3 ext;
    // Each world axis gathers the box's half-sizes along it.
    const Vec3 ax = r * Vec3::right(), ay = r * Vec3::up(), az = r * Vec3::forward();
    ext.x = std::fabs(ax.x) * half.x + std::fabs(ay.x) * half.y + std::fabs(az.x) * half.z;
    ext.y = std::fabs(ax.y) * half.x + std::fabs(ay.y) * half.y + std::fabs(az.y) * half.z;
    ext.z = std::fabs(ax.z) * half.x + std::fabs(ay.z) * half.y + std::fabs(az.z) * half.z;
    return Bounds{t.TransformPoint(c), ext};
  }

 private:
  friend class PhysicsAccess;
};

class BoxCollider : public Behaviour<BoxCollider, Collider> {
 public:
  Vec3 size = Vec3::one();
  Bounds bounds() const override { return WorldBounds(center, size * 0.5f); }
  ColliderKind kind() const override { return ColliderKind::Box; }
};

class SphereCollider : public Behaviour<SphereCollider, Collider> {
 public:
  float radius = 0.5f;
  Bounds bounds() const override { return WorldBounds(center, Vec3::one() * radius); }
  ColliderKind kind() const override { return ColliderKind::Sphere; }
};

/// A capsule along one local axis: 0 = x, 1 = y, 2 = z. `height` is end to end.
class CapsuleCollider : public Behaviour<CapsuleCollider, Collider> {
 public:
  float radius = 0.5f;
  float height = 2;
  int direction = 1;
  Bounds bounds() const override {
    const float half = std::max(height * 0.5f, radius);
    Vec3 e = Vec3::one() * radius;
    (direction == 0 ? e.x : direction == 2 ? e.z : e.y) = half;
    return WorldBounds(center, e);
  }
  ColliderKind kind() const override { return ColliderKind::Capsule; }
};

/// A collider shaped like a mesh. On a static object it is the mesh's triangles; on a body
/// (which moves) it is the convex hull of the vertices, the shape a moving body can have.
/// Giving it a mesh again, the same one after changing its vertices included, rebuilds the
/// shape; changing the mesh without handing it over leaves the shape as it was.
/// VerticesChanged is the quick way for a mesh that is edited in place (a dented prop): the
/// static shape follows the named vertices by refitting its tree over their triangles at the
/// next physics step, the triangles and the vertex count staying the same.
class MeshCollider : public Behaviour<MeshCollider, Collider> {
 public:
  const std::shared_ptr<Mesh>& sharedMesh() const { return sharedMesh_; }
  void SetSharedMesh(std::shared_ptr<Mesh> mesh) {
    sharedMesh_ = std::move(mesh);
    ++meshAssignments_;
    changedVertices_ = {};
  }
  /// The vertices [first, first + count) of the shared mesh moved in place.
  void VerticesChanged(int first, int count) { changedVertices_.Add(first, count); }
  Bounds bounds() const override {
    if (!sharedMesh_) return Bounds{transform().position(), {}};
    const Bounds& local = sharedMesh_->bounds();
    return WorldBounds(local.center, local.extents);
  }
  ColliderKind kind() const override { return ColliderKind::Mesh; }

 private:
  friend class PhysicsAccess;
  std::shared_ptr<Mesh> sharedMesh_;
  std::uint64_t meshAssignments_ = 0;
  VertexRange changedVertices_;
};

/// Base of the joints. A joint sits on an object with a Rigidbody and holds it to
/// `connectedBody`, or to the world when that is empty. Anchors are in the local space of
/// each body; with autoConfigureConnectedAnchor the connected anchor is wherever the anchor
/// is when the joint is made. A joint whose load passes breakForce (newtons) or breakTorque
/// (newton metres) in a step breaks: it is removed and its component destroyed. Both are
/// infinite by default; 0 breaks under the smallest load. Both may change at any time.
class Joint : public ComponentFamily<Joint> {
 public:
  Ref<Rigidbody> connectedBody;
  Vec3 anchor;
  Vec3 connectedAnchor;
  bool autoConfigureConnectedAnchor = true;
  float breakForce = std::numeric_limits<float>::infinity();
  float breakTorque = std::numeric_limits<float>::infinity();
  /// Whether the two bodies still collide with each other.
  bool enableCollision = false;

  virtual JointKind kind() const = 0;

  void Awake() override { detail::AddToWorld(*this); }
  void OnDestroy() override { detail::RemoveFromWorld(*this); }

 private:
  friend class PhysicsAccess;
};

/// Holds the two bodies in the pose they had when the joint was made.
class FixedJoint : public Behaviour<FixedJoint, Joint> {
 public:
  JointKind kind() const override { return JointKind::Fixed; }
};

/// Pulls the anchors together with a spring once their distance leaves
/// [minDistance, maxDistance]; rotation is free.
class SpringJoint : public Behaviour<SpringJoint, Joint> {
 public:
  float spring = 10;    ///< newtons per metre
  float damper = 0.2f;  ///< newtons per metre per second
  float minDistance = 0;
  float maxDistance = 0;
  JointKind kind() const override { return JointKind::Spring; }
};

/// A ball joint with limits: twist about `axis` between lowTwistLimit and highTwistLimit,
/// swing about `swingAxis` up to swing1Limit and about the third axis up to swing2Limit
/// (degrees, axes in the body's local space).
class CharacterJoint : public Behaviour<CharacterJoint, Joint> {
 public:
  Vec3 axis = Vec3::right();
  Vec3 swingAxis = Vec3::up();
  float lowTwistLimit = -20;
  float highTwistLimit = 70;
  float swing1Limit = 40;
  float swing2Limit = 40;
  JointKind kind() const override { return JointKind::Character; }
};

}  // namespace paw
