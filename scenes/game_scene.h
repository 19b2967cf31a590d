// "GameScene": the scene every stage is played in. Its managers come first, so the game
// manager wakes before everything that reads the level.
#pragma once

namespace paw {

inline constexpr char kGameSceneName[] = "GameScene";

/// Declares the settings BuildGameScene reads and registers the builder under "GameScene".
void RegisterGameScene();
void BuildGameScene();

}  // namespace paw
