// "CatSparring": a demo scene of two cats facing each other on a floor, the player's cat and
// an opponent cat, with a camera and a light. It serves the demo run, the fight tests and
// the physics benchmark.
#pragma once

namespace paw {

inline constexpr char kCatSparringScene[] = "CatSparring";

/// Declares the settings the scene reads (the cat rig's included) and registers the builder.
void RegisterCatSparring();
void BuildCatSparringScene();

}  // namespace paw
