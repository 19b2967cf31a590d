// AnimalKit: what the animal prefabs are built with. An animal is two trees under one root:
// a skeleton of bones that the Animator poses (never drawn, no physics) and a ragdoll of
// bodies on character joints, drawn in the animal's colours, that a Puppet drives toward the
// skeleton's pose. Every body part carries an AnimalCollider and sits on the "Animal" layer.
//
// Each physical bone has two skeleton bones: a joint bone at the pivot, which the clips turn,
// and below it a centre bone at the body's origin, which its muscle follows. So clips read
// as joints ("Neck", "ShoulderR") while the bodies are pulled by their middles.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "fighters/animal.h"
#include "platform/engine.h"
#include "platform/puppet.h"
#include "platform/render.h"
#include "scenes/rig_builder.h"

namespace paw {

/// Where an animal stands: its root's place and turn (0 faces +z), in the parent's space.
struct AnimalPlacement {
  Vec3 position{};
  float yawDegrees = 0;
  Transform* parent = nullptr;
};

/// A physical bone hung on another: the joint is at `pivot`, the body's origin (and the bone
/// its muscle follows) at `centre`, both in the animal's frame.
struct LimbSpec {
  std::string name;
  std::string joint;
  std::string parent;
  Vec3 pivot;
  Vec3 centre;
  float mass = 1;
  CharacterJointLimits limits;
  float muscleWeight = 1;
  float pinWeight = 1;
};

/// The animal's part in a fight, set on its Animal by Finish.
struct AnimalSetup {
  /// Animation file under assets/ with the Idle, attack and win states.
  std::string animationFile;
  std::vector<std::string> attackAnims;
  std::string winAnim;
  float playerHeight = 0;
};

class AnimalKit {
 public:
  /// Starts an animal named `name` (its root object, with the Animal component).
  AnimalKit(const std::string& name, const AnimalPlacement& placement);

  GameObject& root() { return root_; }
  RigBuilder& rig() { return rig_; }

  /// The first physical bone, free of joints: the puppet alone holds it up.
  GameObject& Trunk(const std::string& name, Vec3 centre, float mass);
  GameObject& Limb(const LimbSpec& limb);
  /// The body part made under `name` by Trunk or Limb.
  GameObject& Part(const std::string& name);

  /// A drawn ellipsoid on `part`: `size` is its diameters along the part's axes after
  /// `rotation` (degrees about x, y, z), `local` its centre in the part's space.
  void Ellipsoid(GameObject& part, const std::string& name, Vec3 local, Vec3 size,
                 const std::shared_ptr<Material>& material, Vec3 rotation = {});
  /// A drawn capsule along the part's y axis turned by `rotation`.
  void CapsuleLook(GameObject& part, const std::string& name, Vec3 local, float radius,
                   float height, const std::shared_ptr<Material>& material, Vec3 rotation = {});
  /// An eye looking along +z: white with a dark pupil in front.
  void Eye(GameObject& part, const std::string& name, Vec3 local, float size);

  /// Wires the Animator (on the skeleton, states from the file), the Puppet with one muscle
  /// per body, the two links and the Animal's fields. Returns the Animal.
  Animal& Finish(const AnimalSetup& setup);

 private:
  struct Bone {
    GameObject* part = nullptr;
    Rigidbody* body = nullptr;
    Transform* centre = nullptr;
    Vec3 centrePlace;
    float muscleWeight = 1;
    float pinWeight = 1;
  };
  Bone& Make(const std::string& name, Transform& boneParent, Vec3 boneLocal, Vec3 centre,
             float mass);
  /// The bone whose body part is named `name`; throws std::out_of_range when there is none.
  Bone& Find(const std::string& name);

  GameObject& root_;
  RigBuilder rig_;
  Animal& animal_;
  GameObject& skeleton_;
  // In the order they were made; known by their body part's name. An animal has a dozen, so a
  // walk finds one as soon as a map would, and the list takes the room the last animal left.
  ObjectVector<Bone> bones_;
  std::shared_ptr<Mesh> sphere_;
  std::shared_ptr<Material> eyeWhite_, pupil_;
};

}  // namespace paw
