// The dog: a tan hound on four legs with a long snout, floppy dark ears, a red collar and
// a wagging tail. It bites and pounces.
// Lengths are metres in the dog's frame: x to its right, y up, z ahead, floor at y = 0.
#include "scenes/animal_prefabs.h"

#include "platform/physics.h"

namespace paw {

namespace {
// Assembles the dog from seven bodies: a torso lying along z, then a head, four legs and a tail
// jointed to it. The leg constants feed the joint, collider, fur and paw alike, so changing one
// keeps the parts of a leg together. The legs come from a table because they differ only in names
// and place. The torso has to exist before the limbs, which look it up by name, and Finish closes
// the build by giving the bodies their muscles.
constexpr float kLegRadius = 0.05f;
constexpr float kLegLength = 0.38f;
constexpr float kShoulderHeight = 0.40f;
}  // namespace

Animal& BuildDog(const AnimalPlacement& placement) {
  AnimalKit kit("Dog", placement);
  RigBuilder& rig = kit.rig();
  auto coat = MakeMaterial("DogCoat", {0.80f, 0.56f, 0.30f, 1});
  auto dark = MakeMaterial("DogDark", {0.36f, 0.22f, 0.12f, 1});
  auto cream = MakeMaterial("DogCream", {0.96f, 0.89f, 0.74f, 1});
  auto nose = MakeMaterial("DogNose", {0.06f, 0.05f, 0.05f, 1});
  auto collar = MakeMaterial("DogCollar", {0.85f, 0.12f, 0.12f, 1});

  GameObject& torso = kit.Trunk("Torso", {0, 0.46f, 0}, 8);
  rig.AddCapsule(torso, 0.15f, 0.66f, CapsuleAxis::Z);
  kit.Ellipsoid(torso, "Coat", {}, {0.32f, 0.32f, 0.72f}, coat);
  // The saddle's top is at 0.10 + 0.07 = 0.17, just above the coat's 0.16, so the dark patch shows
  // along the back.
  kit.Ellipsoid(torso, "Saddle", {0, 0.10f, -0.06f}, {0.28f, 0.14f, 0.44f}, dark);
  kit.Ellipsoid(torso, "Chest", {0, -0.03f, 0.24f}, {0.22f, 0.24f, 0.22f}, cream);

  GameObject& head = kit.Limb({.name = "Head",
                               .joint = "Neck",
                               .parent = "Torso",
                               .pivot = {0, 0.56f, 0.26f},
                               .centre = {0, 0.70f, 0.36f},
                               .mass = 1.6f,
                               .limits = {.twist = 30, .swing1 = 45, .swing2 = 25}});
  rig.AddSphere(head, 0.125f);
  // The snout needs its own collider: the head's sphere ends at z = 0.125, but the muzzle is drawn
  // out to 0.15 + 0.115 = 0.265.
  rig.AddCapsule(head, 0.065f, 0.22f, CapsuleAxis::Z).center = {0, -0.04f, 0.15f};
  kit.Ellipsoid(head, "Skull", {}, {0.25f, 0.24f, 0.26f}, coat);
  kit.Ellipsoid(head, "Muzzle", {0, -0.04f, 0.15f}, {0.13f, 0.12f, 0.23f}, cream);
  kit.Ellipsoid(head, "Nose", {0, -0.01f, 0.26f}, {0.06f, 0.05f, 0.05f}, nose);
  // The collar belongs to the head but sits at (0, 0.57, 0.29) in the dog's frame, about 3 cm from
  // the neck's pivot, so it barely shifts when the head turns.
  kit.Ellipsoid(head, "Collar", {0, -0.13f, -0.07f}, {0.21f, 0.05f, 0.21f}, collar, {-30, 0, 0});
  for (float side : {-1.0f, 1.0f}) {
    const bool left = side < 0;
    kit.Eye(head, left ? "EyeL" : "EyeR", {side * 0.055f, 0.045f, 0.10f}, 0.05f);
    // Floppy ears hang beside the head.
    kit.Ellipsoid(head, left ? "EarL" : "EarR", {side * 0.125f, -0.03f, -0.01f},
                  {0.05f, 0.19f, 0.10f}, dark, {0, 0, side * 12});
  }

  struct LegPlace {
    const char* name;
    const char* joint;
    float x, z;
  };
  const LegPlace legs[] = {{"LegFL", "ShoulderL", -0.09f, 0.22f},
                           {"LegFR", "ShoulderR", 0.09f, 0.22f},
                           {"LegHL", "HipL", -0.09f, -0.22f},
                           {"LegHR", "HipR", 0.09f, -0.22f}};
  for (const LegPlace& l : legs) {
    // The body's centre is half a leg below its joint: 0.40 - 0.19 = 0.21.
    GameObject& leg = kit.Limb({.name = l.name,
                                .joint = l.joint,
                                .parent = "Torso",
                                .pivot = {l.x, kShoulderHeight, l.z},
                                .centre = {l.x, kShoulderHeight - kLegLength * 0.5f, l.z},
                                .mass = 0.7f,
                                .limits = {.twist = 10, .swing1 = 70, .swing2 = 20}});
    rig.AddCapsule(leg, kLegRadius, kLegLength);
    kit.CapsuleLook(leg, "Fur", {}, kLegRadius, kLegLength, coat);
    // The paw's middle is 3 cm above the end of the leg, at 0.21 - 0.16 = 0.05 in the dog's frame,
    // which leaves its underside at 0.02.
    kit.Ellipsoid(leg, "Paw", {0, -kLegLength * 0.5f + 0.03f, 0.025f}, {0.11f, 0.06f, 0.14f},
                  cream);
  }

  // The tail stands up and back; it follows loosely.
  GameObject& tail = kit.Limb({.name = "Tail",
                               .joint = "TailBase",
                               .parent = "Torso",
                               .pivot = {0, 0.54f, -0.31f},
                               .centre = {0, 0.64f, -0.39f},
                               .mass = 0.25f,
                               .limits = {.twist = 20, .swing1 = 45, .swing2 = 45},
                               .muscleWeight = 0.5f,
                               .pinWeight = 0.5f});
  rig.AddSphere(tail, 0.045f);
  // The tilt follows the line from pivot to centre, 0.10 up and 0.08 back, which is about 38
  // degrees from upright. Moving either point means changing this angle and the tip's offset too.
  kit.CapsuleLook(tail, "Fur", {}, 0.035f, 0.28f, coat, {-38, 0, 0});
  kit.Ellipsoid(tail, "Tip", {0, 0.10f, -0.08f}, {0.07f, 0.07f, 0.07f}, cream);

  return kit.Finish({.animationFile = "animations/dog.json",
                     .attackAnims = {"Bite", "Pounce"},
                     .winAnim = "Win",
                     .playerHeight = AnimalPlayerHeight(AnimalKind::Dog)});
}

}  // namespace paw
