// The cameras of "GameScene": the main camera, shown in cat and animal stages, holding the
// camera views the player steps through; and the ball camera of ball stages.
#pragma once

#include <vector>

#include "platform/engine.h"

namespace paw {

struct GameCameras {
  /// Shown in cat and animal stages; its views are its children.
  GameObject* mainCamera = nullptr;
  /// What an animal stage lifts by the animal's playerHeight: the views' parent.
  GameObject* cameraRig = nullptr;
  /// The views, one of them active.
  std::vector<GameObject*> views;
  GameObject* ballCamera = nullptr;
};

/// "MainCamera" with the rig "CameraRig" and the views "SideView" and "FrontView" under it,
/// and "BallCamera".
GameCameras BuildGameCameras();

}  // namespace paw
