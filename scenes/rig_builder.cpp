// RigBuilder: each helper makes one component with the rig's defaults and returns it, so a
// prefab sets whatever else it needs on the result.
#include "scenes/rig_builder.h"

#include <cassert>
#include <utility>

#include "scenes/kept_meshes.h"

namespace paw {

// Grows a jointed figure under one root: objects are made first, then given bodies, colliders,
// joints and a skin through the references handed back. Parts are direct children of the root and
// attachments hang from parts, yet both copy the root's layer at creation, so the layer must be
// set before building starts. Character joints read a part's place, rotation and scale when they
// are made, so a part needs its final pose by then. The builder keeps nothing but the root
// reference. Materials come from a shared store, with the smoothness of a default Material.
std::shared_ptr<Material> MakeMaterial(const std::string& name, Color color) {
  return KeptMaterial(name, color, Material{}.smoothness);
}

GameObject& RigBuilder::Part(std::string name, Vec3 place) {
  GameObject& part = GameObject::Create(std::move(name), &root_.transform());
  part.transform().localPosition = place;
  part.layer = root_.layer;
  return part;
}

// The layer comes from the root even where the carrying part has since been given another one.
GameObject& RigBuilder::Attachment(std::string name, GameObject& part, Vec3 local) {
  GameObject& attachment = GameObject::Create(std::move(name), &part.transform());
  attachment.transform().localPosition = local;
  attachment.layer = root_.layer;
  return attachment;
}

Rigidbody& RigBuilder::AddBody(GameObject& part, float mass) {
  auto& body = part.AddComponent<Rigidbody>();
  body.mass = mass;
  body.angularDrag = 0.5f;
  return body;
}

// Goes through Part but not AddBody, so mass and angular drag keep the Rigidbody defaults.
Rigidbody& RigBuilder::AddMover(std::string name, Vec3 place) {
  auto& mover = Part(std::move(name), place).AddComponent<Rigidbody>();
  mover.isKinematic = true;
  mover.useGravity = false;
  return mover;
}

BoxCollider& RigBuilder::AddBox(GameObject& part, Vec3 size) {
  auto& box = part.AddComponent<BoxCollider>();
  box.size = size;
  return box;
}

SphereCollider& RigBuilder::AddSphere(GameObject& part, float radius) {
  auto& sphere = part.AddComponent<SphereCollider>();
  sphere.radius = radius;
  return sphere;
}

CapsuleCollider& RigBuilder::AddCapsule(GameObject& part, float radius, float height,
                                        CapsuleAxis axis) {
  auto& capsule = part.AddComponent<CapsuleCollider>();
  capsule.radius = radius;
  capsule.height = height;
  // The enum's numbers are passed on as they are (X 0, Y 1, Z 2), so reordering CapsuleAxis would
  // turn capsules.
  capsule.direction = static_cast<int>(axis);
  return capsule;
}

FixedJoint& RigBuilder::AddFixedJoint(GameObject& part) {
  return part.AddComponent<FixedJoint>();
}

SpringJoint& RigBuilder::AddSpringJoint(GameObject& part, Rigidbody& to, float spring,
                                        float damper) {
  auto& joint = part.AddComponent<SpringJoint>();
  joint.connectedBody = Ref<Rigidbody>(&to);
  joint.spring = spring;
  joint.damper = damper;
  return joint;
}

CharacterJoint& RigBuilder::AddCharacterJoint(GameObject& part, Rigidbody& to, Vec3 pivot,
                                              const CharacterJointLimits& limits) {
  // Joints take their anchor in the part's own space; a part is a child of the root, so the
  // rig's frame is one step away.
  assert(part.transform().parent() == &root_.transform() && "joints join parts of this rig");
  const Transform& t = part.transform();
  // Undoes the part's place, then its rotation; the scale is divided out below. A part at (0, 1,
  // 0) scaled by 2, with its pivot at (0, 2, 0), gets local (0, 1, 0) and anchor (0, 0.5, 0). No
  // scale component may be zero.
  const Vec3 local = t.localRotation.Inverse() * (pivot - t.localPosition);
  auto& joint = part.AddComponent<CharacterJoint>();
  joint.connectedBody = Ref<Rigidbody>(&to);
  joint.anchor = {local.x / t.localScale.x, local.y / t.localScale.y, local.z / t.localScale.z};
  joint.axis = limits.axis;
  joint.swingAxis = limits.swingAxis;
  // One positive angle gives both ends: a twist of 20 allows -20 to 20 degrees.
  joint.lowTwistLimit = -limits.twist;
  joint.highTwistLimit = limits.twist;
  joint.swing1Limit = limits.swing1;
  joint.swing2Limit = limits.swing2;
  return joint;
}

SkinnedMeshRenderer& RigBuilder::AddSkin(
    GameObject& part, std::shared_ptr<Mesh> mesh,
    std::initializer_list<std::shared_ptr<Material>> materials) {
  auto& skin = part.AddComponent<SkinnedMeshRenderer>();
  skin.sharedMesh = std::move(mesh);
  // The list's order decides which sub-mesh gets which material.
  skin.sharedMaterials.assign(materials);
  return skin;
}

}  // namespace paw
