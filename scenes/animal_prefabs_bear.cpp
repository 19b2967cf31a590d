// The bear: the biggest animal, standing up on its hind legs, dark brown with a tan muzzle
// and belly and round ears. It swipes with a paw and slams with both.
// Lengths are metres in the bear's frame: x to its right, y up, z ahead, floor at y = 0.
#include "scenes/animal_prefabs.h"

#include "platform/physics.h"

namespace paw {

// Assembles the bear from six bodies through one AnimalKit: the torso first, then a head, two arms
// and two legs that find it by name. Pivots and limb centres are given in the bear's frame, while
// collider centres and drawn shapes are offsets from their own body's centre. Colliders come from
// the rig and looks from the kit, independently, so reshaping a body means changing both. Finish
// comes last, because it makes the muscles from the bodies built so far.
Animal& BuildBear(const AnimalPlacement& placement) {
  AnimalKit kit("Bear", placement);
  RigBuilder& rig = kit.rig();
  auto fur = MakeMaterial("BearFur", {0.40f, 0.25f, 0.13f, 1});
  auto tan = MakeMaterial("BearTan", {0.78f, 0.60f, 0.40f, 1});
  auto nose = MakeMaterial("BearNose", {0.06f, 0.05f, 0.05f, 1});

  GameObject& torso = kit.Trunk("Torso", {0, 1.05f, 0}, 30);
  rig.AddCapsule(torso, 0.32f, 1.0f);
  kit.Ellipsoid(torso, "Coat", {}, {0.70f, 1.05f, 0.64f}, fur);
  // The belly's front is at 0.14 + 0.20 = 0.34, just past the coat's 0.32, so the tan patch shows
  // through the fur.
  kit.Ellipsoid(torso, "Belly", {0, -0.10f, 0.14f}, {0.50f, 0.68f, 0.40f}, tan);

  GameObject& head = kit.Limb({.name = "Head",
                               .joint = "Neck",
                               .parent = "Torso",
                               .pivot = {0, 1.52f, 0.02f},
                               .centre = {0, 1.74f, 0.05f},
                               .mass = 4,
                               .limits = {.twist = 30, .swing1 = 35, .swing2 = 20}});
  rig.AddSphere(head, 0.21f);
  // A second sphere moved forward for the muzzle, which is drawn out to 0.19 + 0.10 = 0.29 while
  // the skull's sphere ends at 0.21.
  rig.AddSphere(head, 0.10f).center = {0, -0.06f, 0.20f};
  kit.Ellipsoid(head, "Skull", {}, {0.46f, 0.42f, 0.42f}, fur);
  kit.Ellipsoid(head, "Muzzle", {0, -0.06f, 0.19f}, {0.21f, 0.17f, 0.20f}, tan);
  kit.Ellipsoid(head, "Nose", {0, -0.02f, 0.29f}, {0.09f, 0.06f, 0.06f}, nose);
  for (float side : {-1.0f, 1.0f}) {
    const bool left = side < 0;
    kit.Eye(head, left ? "EyeL" : "EyeR", {side * 0.085f, 0.06f, 0.175f}, 0.055f);
    // Round ears on top, tan inside.
    kit.Ellipsoid(head, left ? "EarL" : "EarR", {side * 0.16f, 0.17f, -0.02f},
                  {0.14f, 0.14f, 0.08f}, fur);
    // The inner ear's front is at 0.01 + 0.02 = 0.03 and the outer ear's at -0.02 + 0.04 = 0.02,
    // so the tan shows from ahead.
    kit.Ellipsoid(head, left ? "EarInL" : "EarInR", {side * 0.16f, 0.165f, 0.01f},
                  {0.08f, 0.08f, 0.04f}, tan);
  }

  for (float side : {-1.0f, 1.0f}) {
    const bool left = side < 0;
    GameObject& arm = kit.Limb({.name = left ? "ArmL" : "ArmR",
                                .joint = left ? "ShoulderL" : "ShoulderR",
                                .parent = "Torso",
                                .pivot = {side * 0.33f, 1.38f, 0.02f},
                                .centre = {side * 0.41f, 1.08f, 0.06f},
                                .mass = 3,
                                .limits = {.twist = 30, .swing1 = 110, .swing2 = 80}});
    rig.AddCapsule(arm, 0.10f, 0.64f);
    kit.CapsuleLook(arm, "Fur", {}, 0.10f, 0.64f, fur);
    kit.Ellipsoid(arm, "Paw", {0, -0.29f, 0.03f}, {0.21f, 0.13f, 0.21f}, tan);

    GameObject& leg = kit.Limb({.name = left ? "LegL" : "LegR",
                                .joint = left ? "HipL" : "HipR",
                                .parent = "Torso",
                                .pivot = {side * 0.17f, 0.62f, 0},
                                .centre = {side * 0.18f, 0.33f, 0.02f},
                                .mass = 4,
                                .limits = {.twist = 10, .swing1 = 50, .swing2 = 20}});
    rig.AddCapsule(leg, 0.13f, 0.60f);
    kit.CapsuleLook(leg, "Fur", {}, 0.13f, 0.60f, fur);
    // The leg's centre is at 0.33, so the foot's middle is at 0.33 - 0.26 = 0.07 and its underside
    // 0.02 above the floor.
    kit.Ellipsoid(leg, "Foot", {0, -0.26f, 0.07f}, {0.25f, 0.10f, 0.32f}, tan);
  }

  return kit.Finish({.animationFile = "animations/bear.json",
                     .attackAnims = {"Swipe", "Slam"},
                     .winAnim = "Win",
                     .playerHeight = AnimalPlayerHeight(AnimalKind::Bear)});
}

}  // namespace paw
