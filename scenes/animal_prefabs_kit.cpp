// AnimalKit: bodies and bones made in pairs, so every body starts exactly on the bone it
// follows, and the wiring that turns them into a fighting animal.
#include "scenes/animal_prefabs_kit.h"

#include <algorithm>
#include <cassert>
#include <stdexcept>

#include "fighters/animal_collider.h"
#include "fighters/animator_link.h"
#include "fighters/ragdoll_link.h"
#include "platform/animation.h"
#include "platform/physics.h"
#include "scenes/kept_meshes.h"

namespace paw {

namespace {
// Runs first in the constructor's initialiser list. The layer set here is the one the skeleton,
// the joints and the centre bones copy later.
GameObject& MakeRoot(const std::string& name, const AnimalPlacement& placement) {
  GameObject& root = GameObject::Create(name, placement.parent);
  root.layer = LayerMask::NameToLayer("Animal");
  root.transform().localPosition = placement.position;
  root.transform().localRotation = Quat::AngleAxis(placement.yawDegrees, Vec3::up());
  return root;
}
}  // namespace

// The members start in the order the header declares them, and that order matters: the rig, the
// Animal and the skeleton are all made from root_, so it has to stay declared ahead of them.
AnimalKit::AnimalKit(const std::string& name, const AnimalPlacement& placement)
    : root_(MakeRoot(name, placement)),
      rig_(root_),
      animal_(root_.AddComponent<Animal>()),
      skeleton_(GameObject::Create("Skeleton", &root_.transform())),
      sphere_(KeptMesh("AnimalSphere", {}, [] { return MeshBuilder::Icosphere(0.5f, 2); })),
      eyeWhite_(MakeMaterial("EyeWhite", Color::white())),
      pupil_(MakeMaterial("Pupil", {0.05f, 0.05f, 0.06f, 1})) {
  skeleton_.layer = root_.layer;
}

// Takes one point in two frames: `centre` in the animal's frame places the body, `boneLocal` under
// `boneParent` places the bone its muscle follows. They must name the same spot, or the muscle
// pulls the body away from the start. The returned reference holds only until the next Make, which
// may move the list.
AnimalKit::Bone& AnimalKit::Make(const std::string& name, Transform& boneParent, Vec3 boneLocal,
                                 Vec3 centre, float mass) {
  // Find returns the first match, so a second body with the same name could never be reached as a
  // parent. With NDEBUG defined this check is gone.
  assert(std::none_of(bones_.begin(), bones_.end(),
                      [&](const Bone& b) { return b.part->name == name; }) &&
         "one body per name");
  Bone& bone = bones_.emplace_back();
  bone.part = &rig_.Part(name, centre);
  bone.body = &rig_.AddBody(*bone.part, mass);
  bone.part->AddComponent<AnimalCollider>().animal = Ref<Animal>(&animal_);
  GameObject& centreBone = GameObject::Create(name, &boneParent);
  centreBone.layer = root_.layer;
  centreBone.transform().localPosition = boneLocal;
  bone.centre = &centreBone.transform();
  bone.centrePlace = centre;
  return bone;
}

// The skeleton gets no offset from the root, so `centre` serves as both places. Both weights stay
// at 1.
GameObject& AnimalKit::Trunk(const std::string& name, Vec3 centre, float mass) {
  return *Make(name, skeleton_.transform(), centre, centre, mass).part;
}

AnimalKit::Bone& AnimalKit::Find(const std::string& name) {
  for (Bone& bone : bones_)
    if (bone.part->name == name) return bone;
  throw std::out_of_range("no body part named " + name);
}

// The parent must already be made; otherwise Find throws before anything is created.
GameObject& AnimalKit::Limb(const LimbSpec& limb) {
  // Copied out: making the new bone may move the list.
  const Bone parent = Find(limb.parent);
  GameObject& joint = GameObject::Create(limb.joint, parent.centre);
  joint.layer = root_.layer;
  // Plain subtraction works because bones are made unturned. With the parent's centre at y 0.6,
  // the pivot at 0.5 and this centre at 0.3, the joint sits at -0.1 and the centre bone at -0.2
  // below it, which adds up to 0.3 again.
  joint.transform().localPosition = limb.pivot - parent.centrePlace;
  Bone& bone = Make(limb.name, joint.transform(), limb.centre - limb.pivot, limb.centre, limb.mass);
  bone.muscleWeight = limb.muscleWeight;
  bone.pinWeight = limb.pinWeight;
  rig_.AddCharacterJoint(*bone.part, *parent.body, limb.pivot, limb.limits);
  return *bone.part;
}

GameObject& AnimalKit::Part(const std::string& name) {
  return *Find(name).part;
}

void AnimalKit::Ellipsoid(GameObject& part, const std::string& name, Vec3 local, Vec3 size,
                          const std::shared_ptr<Material>& material, Vec3 rotation) {
  GameObject& look = rig_.Attachment(name, part, local);
  look.transform().localRotation = Quat::Euler(rotation.x, rotation.y, rotation.z);
  // The shared sphere has radius 0.5, so its scale equals the diameters.
  look.transform().localScale = size;
  rig_.AddSkin(look, sphere_, {material});
}

void AnimalKit::CapsuleLook(GameObject& part, const std::string& name, Vec3 local, float radius,
                            float height, const std::shared_ptr<Material>& material,
                            Vec3 rotation) {
  GameObject& look = rig_.Attachment(name, part, local);
  look.transform().localRotation = Quat::Euler(rotation.x, rotation.y, rotation.z);
  rig_.AddSkin(look,
               KeptMesh("AnimalCapsule", {radius, height, 0, 0},
                        [&] { return MeshBuilder::Capsule(radius, height, 14); }),
               {material});
}

void AnimalKit::Eye(GameObject& part, const std::string& name, Vec3 local, float size) {
  Ellipsoid(part, name, local, Vec3::one() * size, eyeWhite_);
  // For size 0.1 the pupil is 0.055 wide and centred 0.032 forward, so its front reaches 0.0595,
  // just past the white's 0.05.
  Ellipsoid(part, name + "Pupil", local + Vec3{0, 0, size * 0.32f}, Vec3::one() * size * 0.55f,
            pupil_);
}

// Call once, after the last limb: a body made later gets no muscle. Energy and attack power are
// left as they are, for the caller to set.
Animal& AnimalKit::Finish(const AnimalSetup& setup) {
  auto& animator = skeleton_.AddComponent<Animator>();
  animator.LoadStates(setup.animationFile);
  auto& animatorLink = root_.AddComponent<AnimatorLink>();
  animatorLink.animator = Ref<Animator>(&animator);

  auto& puppet = root_.AddComponent<Puppet>();
  puppet.muscles.reserve(bones_.size());
  // Muscles follow creation order, so a parent's comes before its children's.
  for (const Bone& bone : bones_) {
    puppet.muscles.push_back({.target = Ref<Transform>(bone.centre),
                              .body = Ref<Rigidbody>(bone.body),
                              .muscleWeight = bone.muscleWeight,
                              .pinWeight = bone.pinWeight});
  }
  auto& ragdoll = root_.AddComponent<RagdollLink>();
  ragdoll.puppet = Ref<Puppet>(&puppet);

  animal_.animator = Ref<AnimationPlayerLink>(&animatorLink);
  animal_.puppet = Ref<PuppetLink>(&ragdoll);
  animal_.attackAnims = setup.attackAnims;
  animal_.winAnim = setup.winAnim;
  animal_.playerHeight = setup.playerHeight;
  return animal_;
}

}  // namespace paw
