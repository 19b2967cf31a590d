// The animal prefabs: a penguin, a dog and a bear, each a ragdoll driven by an animated
// skeleton, with its clips, its Animal and AnimalColliders, and what the player's cat stands
// on to meet it at the right height. A stage lines one up facing the cat with FaceCat.
#pragma once

#include <string_view>

#include "fighters/animal.h"
#include "platform/engine.h"
#include "scenes/animal_prefabs_kit.h"

namespace paw {

/// The animals in the order stages meet them, from the smallest.
enum class AnimalKind { Penguin = 0, Dog = 1, Bear = 2 };
inline constexpr int kAnimalKindCount = 3;

/// "Penguin", "Dog", "Bear": also the root object's name.
std::string_view AnimalName(AnimalKind kind);
/// The kind at `index`, wrapped into range (a level group picks it).
AnimalKind AnimalKindAt(int index);
/// World height of the cat's feet when it fights this animal: the Animal's playerHeight.
float AnimalPlayerHeight(AnimalKind kind);
/// How tall the animal stands, floor to the top of its head.
float AnimalHeight(AnimalKind kind);

Animal& BuildPenguin(const AnimalPlacement& placement);
Animal& BuildDog(const AnimalPlacement& placement);
Animal& BuildBear(const AnimalPlacement& placement);
Animal& BuildAnimal(AnimalKind kind, const AnimalPlacement& placement);

/// Where the animal stands to fight a cat whose feet are at `catFloor` (x and z; y is the
/// floor) facing +z: in front of the cat, turned to face it, close enough that the cat's
/// strike lands and the animal's attacks reach.
AnimalPlacement FaceCat(AnimalKind kind, Vec3 catFloor, Transform* parent = nullptr);

/// What the cat stands on for this animal, its top at the animal's playerHeight above
/// `catFloor`: an ice block, a wooden crate or a rock, on the "Ground" layer.
GameObject& BuildAnimalStand(AnimalKind kind, Vec3 catFloor, Transform* parent = nullptr);

}  // namespace paw
