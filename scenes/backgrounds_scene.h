// "Backgrounds": a demo scene that shows one background prefab as a stage would, with a
// stand-in sun, the player's cat (and the opponent cat in the main view) to judge the
// framing, and the camera of either view: the main camera from the side of the fight or the
// ball camera from behind the cat's right shoulder.
#pragma once

namespace paw {

inline constexpr char kBackgroundsScene[] = "Backgrounds";

/// Declares Backgrounds.index, Backgrounds.camera and Backgrounds.fighters (and the cat
/// rig's settings) and registers the builder.
void RegisterBackgrounds();
void BuildBackgroundsScene();

}  // namespace paw
