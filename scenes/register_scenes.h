// The scenes of the game, registered by name, and the scene a run starts in.
#pragma once

namespace paw {

/// The scene a run loads when --scene is not given.
inline constexpr char kStartScene[] = "GameScene";

/// Declares every setting the scene builders read, then registers the builders. Runs before
/// the command line is read, so --set can refuse a key no scene knows.
void RegisterScenes();

}  // namespace paw
