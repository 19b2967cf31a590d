// "AnimalSparring": a demo scene of the player's cat against one animal, the cat lifted on
// the animal's stand to its fighting height, with a camera and a light. It serves the demo
// run, the animal tests and screenshots of each animal.
#pragma once

namespace paw {

inline constexpr char kAnimalSparringScene[] = "AnimalSparring";

/// Declares the settings the scene reads (the cat rig's included) and registers the builder.
void RegisterAnimalSparring();
void BuildAnimalSparringScene();

}  // namespace paw
