// SkyColor: the cameras and lights are looked up once, when the background first shows (they
// are the scene's own, built with it), so a steady frame only writes colours and allocates
// nothing.
#include "effects/sky_color.h"

namespace paw {

void SkyColor::Start() {
  cameras_.clear();
  for (Camera* camera : FindObjectsOfType<Camera>(true))
    cameras_.emplace_back(camera);
  lights_.clear();
  for (Light* light : FindObjectsOfType<Light>(true))
    lights_.emplace_back(light);
  PaintAll();
}

void SkyColor::Update() {
  PaintAll();
}

void SkyColor::Paint(Camera& camera) const {
  camera.backgroundColor = color;
}

void SkyColor::Paint(Light& light) const {
  if (!tintLight) return;
  light.color = sunColor;
  light.ambient = ambientColor;
}

void SkyColor::PaintAll() {
  for (const Ref<Camera>& camera : cameras_)
    if (camera) Paint(*camera);
  for (const Ref<Light>& light : lights_)
    if (light) Paint(*light);
}

}  // namespace paw
