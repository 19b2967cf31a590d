// The render components' own logic: private copies of meshes and materials on demand, and
// which camera draws and how it maps screen points to rays.
#include <cmath>
#include <numbers>

#include "platform/engine/game_object.h"
#include "platform/render.h"

namespace paw {

namespace {
float TanHalfFov(float fieldOfViewDegrees) {
  return std::tan(fieldOfViewDegrees * 0.5f * std::numbers::pi_v<float> / 180.0f);
}
}  // namespace

Mesh& MeshFilter::mesh() {
  if (!sharedMesh || sharedMesh.get() != ownMesh_.value) {
    sharedMesh = sharedMesh ? std::make_shared<Mesh>(*sharedMesh) : std::make_shared<Mesh>();
    ownMesh_.value = sharedMesh.get();
  }
  return *sharedMesh;
}

Material* Renderer::material() {
  if (sharedMaterials.empty()) return nullptr;
  auto& slot = sharedMaterials.front();
  if (!slot || slot.get() != ownMaterial_.value) {
    slot = slot ? std::make_shared<Material>(*slot) : std::make_shared<Material>();
    ownMaterial_.value = slot.get();
  }
  return slot.get();
}

Camera* Camera::current() {
  // Visited in place: the renderer asks every frame, and a list would be made each time.
  Camera* best = nullptr;
  detail::VisitComponentsOfType(
      Camera::staticType, /*includeInactive=*/false,
      [](Component& c, void* out) {
        auto* camera = detail::ComponentCast<Camera>(&c);
        auto*& best = *static_cast<Camera**>(out);
        if (camera->isActiveAndEnabled() && (!best || camera->depth > best->depth)) best = camera;
        return true;
      },
      &best);
  return best;
}

float Camera::aspect() const {
  return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
}

Ray Camera::ScreenPointToRay(Vec3 screenPoint) const {
  const float tanHalf = TanHalfFov(fieldOfView);
  const float ndcX = 2.0f * screenPoint.x / static_cast<float>(Screen::width()) - 1.0f;
  const float ndcY = 2.0f * screenPoint.y / static_cast<float>(Screen::height()) - 1.0f;
  // In the camera's frame the point lies at depth 1 on the image plane.
  const Vec3 local{ndcX * tanHalf * aspect(), ndcY * tanHalf, 1.0f};
  const Quat rotation = transform().rotation();
  return {transform().position() + rotation * (local * nearClipPlane),
          (rotation * local).normalized()};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  const Vec3 local = transform().rotation().Inverse() * (world - transform().position());
  const float tanHalf = TanHalfFov(fieldOfView);
  if (std::abs(local.z) < 1e-6f) return {0, 0, local.z};
  const float ndcX = local.x / (local.z * tanHalf * aspect());
  const float ndcY = local.y / (local.z * tanHalf);
  return {(ndcX + 1.0f) * 0.5f * static_cast<float>(Screen::width()),
          (ndcY + 1.0f) * 0.5f * static_cast<float>(Screen::height()), local.z};
}

}  // namespace paw
