// GlRenderer: the frame's view from the camera and light, and its key for the kept picture.
#include <cmath>

#include "backends/gl/float_bits.h"
#include "backends/gl/gl_renderer.h"
#include "platform/engine/game_object.h"

namespace paw {

// Turns a camera and an optional light into the values a frame is drawn with, and hashes them into
// two keys. The size must be set first, as the aspect divides by height_, and the still shadow map
// must already be the one to draw with, as its matrix goes into the key.
GlRenderer::View GlRenderer::ViewOf(const Camera& camera, const Light* light) const {
  View v;
  const Transform& ct = camera.transform();
  const float aspect = static_cast<float>(width_) / static_cast<float>(height_);
  v.viewProj =
      GlMatrix::Perspective(camera.fieldOfView, aspect, camera.nearClipPlane, camera.farClipPlane) *
      GlMatrix::View(ct.position(), ct.right(), ct.up(), ct.forward());
  // A field of view of 60 degrees gives 1 / tan(30°), about 1.73; at 16:9 focalX is then about
  // 0.97.
  v.focalY = 1.0f / std::tan(camera.fieldOfView * 0.5f * 3.14159265f / 180.0f);
  v.focalX = v.focalY / aspect;
  v.eye = ct.position();
  v.forward = ct.forward();
  v.background = camera.backgroundColor;
  v.lightDir = Vec3{0.3f, -1, 0.45f}.normalized();
  if (light) {
    v.lightDir = light->transform().forward().normalized();
    v.lightColor = light->color;
    v.ambient = light->ambient;
    v.intensity = light->intensity;
  }
  // What the kept picture's pixels depend on besides the still meshes themselves.
  std::uint64_t key = 14695981039346656037ull;
  auto mix = [&key](float f) {
    // Each step builds on the last, so the order of the values counts too.
    key ^= FloatBits(f);
    key *= 1099511628211ull;
  };
  for (float f : v.viewProj.m)
    mix(f);
  mix(static_cast<float>(width_));
  mix(static_cast<float>(height_));
  // Taken before the light and background are mixed in, so changes to those alone leave it as it
  // was.
  v.cameraKey = key;
  for (float f :
       {v.lightDir.x, v.lightDir.y, v.lightDir.z, v.lightColor.r, v.lightColor.g, v.lightColor.b,
        v.ambient.r, v.ambient.g, v.ambient.b, v.intensity, v.background.r, v.background.g,
        v.background.b, static_cast<float>(width_), static_cast<float>(height_)})
    mix(f);
  for (float f : shadows_->staticMap().viewProj.m)
    mix(f);
  // The matrix alone would not tell a map switched off from one in use.
  mix(shadows_->staticMap().on ? 1.f : 0.f);
  v.key = key;
  return v;
}

}  // namespace paw
