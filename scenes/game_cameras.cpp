// The views frame the fight from the player's cat at the origin (facing +z) to its opponent
// ahead of it, tall enough for the bear, on a portrait screen.
#include "scenes/game_cameras.h"

#include "platform/render.h"

namespace paw {

namespace {
constexpr float kFieldOfView = 50;

// A camera `distance` from `target`, turned by `pitch` and `yaw`.
GameObject& View(const char* name, Transform* parent, Vec3 target, float pitch, float yaw,
                 float distance) {
  GameObject& view = GameObject::Create(name, parent);
  const Quat rotation = Quat::Euler(pitch, yaw, 0);
  view.transform().localPosition = target - rotation * Vec3::forward() * distance;
  view.transform().localRotation = rotation;
  view.AddComponent<Camera>().fieldOfView = kFieldOfView;
  return view;
}
}  // namespace

GameCameras BuildGameCameras() {
  GameCameras cameras;
  GameObject& main = GameObject::Create("MainCamera");
  main.tag = "MainCamera";
  cameras.mainCamera = &main;
  GameObject& rig = GameObject::Create("CameraRig", &main.transform());
  cameras.cameraRig = &rig;
  // From the side, so both profiles show and nothing hides where they meet.
  cameras.views.push_back(&View("SideView", &rig.transform(), {0.05f, 0.75f, 0.5f}, 9, -90, 5.2f));
  // From behind the player's shoulder, looking over it at the opponent.
  cameras.views.push_back(&View("FrontView", &rig.transform(), {0.1f, 0.7f, 0.55f}, 14, -35, 4.6f));

  // From behind the cat's right shoulder, so the whole flight of a ball shows with the cat
  // in front.
  GameObject& ball = View("BallCamera", nullptr, {-0.1f, 0.6f, 0.9f}, 10, -40, 5.6f);
  ball.tag = "MainCamera";
  cameras.ballCamera = &ball;
  return cameras;
}

}  // namespace paw
