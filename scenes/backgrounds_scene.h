// "Backgrounds": a demo scene that shows one background prefab as a stage would, with a
// stand-in sun, the player's cat (and the opponent cat but in the ball view) to judge the
// framing, and the game's own cameras showing one of their views: the side view or the
// over-the-shoulder view of the main camera, or the ball camera.
#pragma once

namespace paw {

inline constexpr char kBackgroundsScene[] = "Backgrounds";

/// Declares Backgrounds.index, Backgrounds.camera and Backgrounds.fighters (and the cat
/// rig's settings) and registers the builder.
void RegisterBackgrounds();
void BuildBackgroundsScene();

}  // namespace paw
