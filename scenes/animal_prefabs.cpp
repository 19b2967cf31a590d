// The animal table: names, fighting heights, where each stands facing the cat, and the
// stands the cat is lifted on.
#include "scenes/animal_prefabs.h"

#include <array>

#include "platform/physics.h"
#include "platform/render.h"
#include "scenes/kept_meshes.h"
#include "scenes/rig_builder.h"

namespace paw {

namespace {

enum class StandLook { Ice, Crate, Rock };

struct AnimalInfo {
  const char* name;
  // The cat's feet: its strike meets the animal's chest or face from this height.
  float playerHeight;
  // The animal's root in front of the cat: its nearest part is just past the cat's paw at
  // rest and inside the reach of its strike. A little to the cat's right, in line with the
  // striking paw.
  float distance;
  float sideOffset;
  // Top of its head, standing.
  float height;
  StandLook stand;
};

constexpr std::array<AnimalInfo, kAnimalKindCount> kAnimals{{
    {"Penguin", 0.10f, 0.78f, 0.06f, 0.82f, StandLook::Ice},
    {"Dog", 0.20f, 1.17f, 0.06f, 0.83f, StandLook::Crate},
    {"Bear", 0.70f, 0.88f, 0.06f, 1.96f, StandLook::Rock},
}};

const AnimalInfo& Info(AnimalKind kind) {
  return kAnimals[static_cast<size_t>(kind)];
}

// Wide and long enough for the cat's four feet, and for a beaten cat to land on.
constexpr Vec3 kStandFootprint{0.62f, 0, 0.86f};

}  // namespace

std::string_view AnimalName(AnimalKind kind) {
  return Info(kind).name;
}

AnimalKind AnimalKindAt(int index) {
  return static_cast<AnimalKind>(((index % kAnimalKindCount) + kAnimalKindCount) %
                                 kAnimalKindCount);
}

float AnimalPlayerHeight(AnimalKind kind) {
  return Info(kind).playerHeight;
}

float AnimalHeight(AnimalKind kind) {
  return Info(kind).height;
}

Animal& BuildAnimal(AnimalKind kind, const AnimalPlacement& placement) {
  switch (kind) {
    case AnimalKind::Penguin:
      return BuildPenguin(placement);
    case AnimalKind::Dog:
      return BuildDog(placement);
    case AnimalKind::Bear:
      break;
  }
  return BuildBear(placement);
}

AnimalPlacement FaceCat(AnimalKind kind, Vec3 catFloor, Transform* parent) {
  const AnimalInfo& info = Info(kind);
  return {.position = {catFloor.x + info.sideOffset, catFloor.y, catFloor.z + info.distance},
          .yawDegrees = 180,
          .parent = parent};
}

GameObject& BuildAnimalStand(AnimalKind kind, Vec3 catFloor, Transform* parent) {
  const AnimalInfo& info = Info(kind);
  const float height = info.playerHeight;
  GameObject& stand = GameObject::Create(std::string(info.name) + "Stand", parent);
  stand.layer = LayerMask::NameToLayer("Ground");
  stand.transform().localPosition = catFloor + Vec3{0, height * 0.5f, 0};
  const Vec3 size{kStandFootprint.x, height, kStandFootprint.z};
  stand.AddComponent<BoxCollider>().size = size;
  RigBuilder look(stand);
  const auto box = [](Vec3 sides) {
    return KeptMesh("StandBox", {sides.x, sides.y, sides.z, 0},
                    [&] { return MeshBuilder::Box(sides); });
  };
  switch (info.stand) {
    case StandLook::Ice:
      look.AddSkin(stand, box(size), {MakeMaterial("Ice", {0.78f, 0.90f, 0.98f, 1})});
      break;
    case StandLook::Crate: {
      look.AddSkin(stand, box(size), {MakeMaterial("Crate", {0.70f, 0.50f, 0.28f, 1})});
      // Darker slats across the sides make it read as a wooden crate.
      auto slat = MakeMaterial("CrateSlat", {0.48f, 0.32f, 0.16f, 1});
      for (float y : {-0.3f, 0.3f}) {
        GameObject& band = look.Attachment("Slat", stand, {0, y * height, 0});
        look.AddSkin(band, box({size.x + 0.02f, height * 0.16f, size.z + 0.02f}), {slat});
      }
      break;
    }
    case StandLook::Rock: {
      // A boulder: a big grey lump with its crown where the cat stands and two smaller
      // stones at its foot; the box that carries the cat stays hidden inside.
      auto rock = MakeMaterial("Rock", {0.52f, 0.50f, 0.47f, 1});
      auto dark = MakeMaterial("RockDark", {0.42f, 0.40f, 0.38f, 1});
      const auto& lump = KeptMesh("StandLump", {}, [] { return MeshBuilder::Icosphere(0.5f, 1); });
      GameObject& boulder = look.Attachment("Boulder", stand, {0, -height * 0.15f, 0});
      boulder.transform().localScale = {size.x * 1.5f, height * 1.5f, size.z * 1.45f};
      look.AddSkin(boulder, lump, {rock});
      const Vec3 stones[] = {{0.42f, -0.5f, 0.25f}, {-0.38f, -0.5f, -0.35f}};
      for (const Vec3& at : stones) {
        GameObject& stone = look.Attachment("Stone", stand, {at.x, at.y * height, at.z});
        stone.transform().localScale = {0.35f, height * 0.5f, 0.4f};
        look.AddSkin(stone, lump, {dark});
      }
      break;
    }
  }
  return stand;
}

}  // namespace paw
