// HitMarker: a contact with a body on the same layer is the fighter's own; one without a
// rigid body is the ground or a stand.
#include "effects/hit_marker.h"

#include <algorithm>

namespace paw {

void HitMarker::Start() {
  if (renderers.empty())
    for (Renderer* r : gameObject().GetComponents<Renderer>())
      renderers.emplace_back(r);
}

void HitMarker::OnCollisionEnter(const Collision& collision) {
  const GameObject* other = collision.gameObject;
  if (!other || !collision.rigidbody || other->layer == gameObject().layer) return;
  touchedFrame_ = Time::frameCount();
  touchPoint_ =
      collision.contactCount() > 0 ? collision.contacts.front().point : transform().position();
}

void HitMarker::Flash() {
  flashLeft_ = flashSeconds;
  Show(flashStrength);
}

void HitMarker::Update() {
  if (flashLeft_ <= 0) return;
  flashLeft_ = std::max(flashLeft_ - Time::deltaTime(), 0.0f);
  const float u = flashSeconds > 0 ? flashLeft_ / flashSeconds : 0;
  Show(flashStrength * u * u);
}

void HitMarker::Show(float strength) {
  for (const Ref<Renderer>& r : renderers)
    if (Renderer* renderer = r.get())
      renderer->overlayColor = {flashColor.r, flashColor.g, flashColor.b, strength};
}

}  // namespace paw
