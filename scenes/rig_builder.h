// RigBuilder: the kit that physical prefabs (the cat rig among them) are built with: parts
// under one root, bodies with box, sphere and capsule shapes, the fixed, spring and
// character joints that hold them, kinematic movers that parts follow, and rounded mesh
// parts in plain colours. Places are in the rig's own frame: the root's local space.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/render.h"

namespace paw {

/// A plain material of one colour, made once per process for its name and colour and shared
/// (see KeptMaterial): nothing may change it.
std::shared_ptr<Material> MakeMaterial(const std::string& name, Color color);

/// The local axis a capsule lies along.
enum class CapsuleAxis { X = 0, Y = 1, Z = 2 };

/// How a character joint turns: twist about `axis` within ±twist degrees, swing about
/// `swingAxis` up to swing1 and about the third axis up to swing2 (axes in the part's space).
struct CharacterJointLimits {
  Vec3 axis = Vec3::up();
  Vec3 swingAxis = Vec3::right();
  float twist = 20;
  float swing1 = 40;
  float swing2 = 40;
};

class RigBuilder {
 public:
  /// Builds under `root`; every object made takes the root's layer.
  explicit RigBuilder(GameObject& root) : root_(root) {}

  /// A part: an unrotated child of the root at `place`.
  GameObject& Part(std::string name, Vec3 place);
  /// An object carried by a part (fur, an eye), at `local` in the part's space.
  GameObject& Attachment(std::string name, GameObject& part, Vec3 local);

  /// A dynamic body; rigs damp their turning so that loose parts settle.
  Rigidbody& AddBody(GameObject& part, float mass);
  /// A kinematic part without gravity that code moves and other parts follow by springs.
  Rigidbody& AddMover(std::string name, Vec3 place);

  BoxCollider& AddBox(GameObject& part, Vec3 size);
  SphereCollider& AddSphere(GameObject& part, float radius);
  /// `height` is end to end.
  CapsuleCollider& AddCapsule(GameObject& part, float radius, float height,
                              CapsuleAxis axis = CapsuleAxis::Y);

  /// Holds the part where it is, to the world.
  FixedJoint& AddFixedJoint(GameObject& part);
  /// Pulls the part toward `to` with a spring.
  SpringJoint& AddSpringJoint(GameObject& part, Rigidbody& to, float spring, float damper);
  /// A limited ball joint between the part and `to`, turning about `pivot` (in the rig's
  /// frame).
  CharacterJoint& AddCharacterJoint(GameObject& part, Rigidbody& to, Vec3 pivot,
                                    const CharacterJointLimits& limits);

  /// A mesh drawn on the part, one material per sub-mesh.
  SkinnedMeshRenderer& AddSkin(GameObject& part, std::shared_ptr<Mesh> mesh,
                               std::initializer_list<std::shared_ptr<Material>> materials);

 private:
  GameObject& root_;
};

}  // namespace paw
