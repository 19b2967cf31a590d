// "Sandbox": objects built in code; the spinner's rate comes from its setting.
#include "scenes/sandbox_scene.h"

#include <string>

#include "effects/spinner.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "scenes/rig_builder.h"

namespace paw {

namespace {
// Registers one float setting and creates four separate objects whose components do the rest.
// DeclareSandboxSettings runs before BuildSandboxScene, which reads the rate back under this same
// key. The rate is copied into the spinner once, so a later change of the setting does not reach a
// box already built.
constexpr char kSpinnerRate[] = "Spinner.degreesPerSecond";
}

void DeclareSandboxSettings() {
  // The default is read from a fresh Spinner, so the setting and the component cannot drift apart.
  Settings::Declare(kSpinnerRate, Spinner{}.degreesPerSecond,
                    "Turning rate of the sandbox's spinning box, in degrees per second");
}

void BuildSandboxScene() {
  GameObject& floor = GameObject::Create("Floor");
  floor.transform().localScale = {10, 0.1f, 10};
  RigBuilder(floor).AddSkin(floor, MeshBuilder::Box(),
                            {MakeMaterial("Floor", {0.5f, 0.66f, 0.42f, 1})});

  GameObject& box = GameObject::Create("SpinningBox");
  box.transform().localPosition = {0, 1, 0};
  RigBuilder(box).AddSkin(box, MeshBuilder::Box(), {MakeMaterial("Box", {0.95f, 0.6f, 0.2f, 1})});
  auto& spinner = box.AddComponent<Spinner>();
  spinner.degreesPerSecond = Settings::GetFloat(kSpinnerRate);

  GameObject& light = GameObject::Create("Light");
  light.transform().localRotation = Quat::Euler(50, -30, 0);
  light.AddComponent<Light>();

  GameObject& camera = GameObject::Create("MainCamera");
  camera.tag = "MainCamera";
  camera.transform().localPosition = {0, 3, -8};
  // Over the 8 units to the box this pitch lowers the line of sight by about 2.1, from height 3 to
  // 0.9, close to the box's centre at 1.
  camera.transform().localRotation = Quat::Euler(15, 0, 0);
  camera.AddComponent<Camera>().fieldOfView = 50;
}

}  // namespace paw
