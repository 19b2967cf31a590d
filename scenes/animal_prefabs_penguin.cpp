// The penguin: the smallest animal, a black egg with a white belly, an orange beak and
// feet, and two flippers. It pecks and slaps with a flipper.
// Lengths are metres in the penguin's frame: x to its right, y up, z ahead, floor at y = 0.
#include "scenes/animal_prefabs.h"

#include "platform/physics.h"

namespace paw {

// Assembles the penguin from four bodies: an upright trunk, then a head and two flippers jointed
// to it. It has no leg bodies or hip joints, so the feet cannot move apart from the trunk, and a
// clip can swing only the neck and shoulders against it. Limbs are placed in the penguin's frame,
// but shapes and colliders are offsets from their body's centre. The trunk comes before the limbs
// that name it, and Finish comes last to make the muscles.
Animal& BuildPenguin(const AnimalPlacement& placement) {
  AnimalKit kit("Penguin", placement);
  RigBuilder& rig = kit.rig();
  auto black = MakeMaterial("PenguinBlack", {0.10f, 0.11f, 0.14f, 1});
  auto white = MakeMaterial("PenguinWhite", {0.96f, 0.96f, 0.94f, 1});
  auto orange = MakeMaterial("PenguinOrange", {1.00f, 0.55f, 0.10f, 1});
  auto yellow = MakeMaterial("PenguinCheek", {1.00f, 0.80f, 0.25f, 1});

  // The body stands on its feet, which are part of it.
  GameObject& body = kit.Trunk("Body", {0, 0.34f, 0}, 5);
  rig.AddCapsule(body, 0.19f, 0.56f);
  // One box serves both feet, which are drawn from x = -0.115 to 0.115 with their undersides at
  // 0.34 - 0.31 - 0.02 = 0.01 above the floor.
  rig.AddBox(body, {0.22f, 0.04f, 0.16f}).center = {0, -0.31f, 0.05f};
  kit.Ellipsoid(body, "Coat", {0, 0, -0.01f}, {0.40f, 0.60f, 0.38f}, black);
  // The belly's front is at 0.07 + 0.145 = 0.215, ahead of the coat's 0.18, so the white shows.
  kit.Ellipsoid(body, "Belly", {0, -0.03f, 0.07f}, {0.32f, 0.48f, 0.29f}, white);
  kit.Ellipsoid(body, "TailFeathers", {0, -0.24f, -0.17f}, {0.14f, 0.06f, 0.14f}, black);
  for (float side : {-1.0f, 1.0f})
    kit.Ellipsoid(body, side < 0 ? "FootL" : "FootR", {side * 0.065f, -0.31f, 0.08f},
                  {0.10f, 0.04f, 0.15f}, orange);

  GameObject& head = kit.Limb({.name = "Head",
                               .joint = "Neck",
                               .parent = "Body",
                               .pivot = {0, 0.58f, 0},
                               .centre = {0, 0.69f, 0.02f},
                               .mass = 0.8f,
                               .limits = {.twist = 40, .swing1 = 40, .swing2 = 25}});
  rig.AddSphere(head, 0.12f);
  // The beak's own collider carries contact past the head's sphere, which ends at z = 0.12, while
  // the beak is drawn out to 0.225.
  rig.AddCapsule(head, 0.03f, 0.15f, CapsuleAxis::Z).center = {0, -0.02f, 0.14f};
  kit.Ellipsoid(head, "HeadCoat", {}, {0.25f, 0.24f, 0.25f}, black);
  kit.Ellipsoid(head, "Beak", {0, -0.02f, 0.14f}, {0.065f, 0.055f, 0.17f}, orange);
  for (float side : {-1.0f, 1.0f}) {
    kit.Ellipsoid(head, side < 0 ? "CheekL" : "CheekR", {side * 0.105f, -0.04f, 0.0f},
                  {0.05f, 0.10f, 0.08f}, yellow);
    kit.Eye(head, side < 0 ? "EyeL" : "EyeR", {side * 0.06f, 0.035f, 0.095f}, 0.055f);
  }

  for (float side : {-1.0f, 1.0f}) {
    const bool left = side < 0;
    GameObject& flipper = kit.Limb({.name = left ? "FlipperL" : "FlipperR",
                                    .joint = left ? "ShoulderL" : "ShoulderR",
                                    .parent = "Body",
                                    .pivot = {side * 0.19f, 0.52f, 0},
                                    .centre = {side * 0.23f, 0.38f, 0},
                                    .mass = 0.4f,
                                    .limits = {.twist = 20, .swing1 = 100, .swing2 = 80},
                                    .muscleWeight = 0.8f});
    rig.AddCapsule(flipper, 0.04f, 0.30f);
    // The lean's sign follows the side so the flippers mirror each other; the capsule collider
    // stays upright.
    kit.Ellipsoid(flipper, "Flipper", {}, {0.05f, 0.32f, 0.12f}, black, {0, 0, side * -10});
  }

  return kit.Finish({.animationFile = "animations/penguin.json",
                     .attackAnims = {"Peck", "FlipperSlap"},
                     .winAnim = "Win",
                     .playerHeight = AnimalPlayerHeight(AnimalKind::Penguin)});
}

}  // namespace paw
