// AddForceWhenCollide: the layer test and the push against the first contact normal.
#include "effects/add_force_when_collide.h"

namespace paw {

void AddForceWhenCollide::OnCollisionEnter(const Collision& collision) {
  if (collision.gameObject && collision.gameObject->layer == gameObject().layer) return;
  // A contact with no points has no normal to push along.
  if (collision.contacts.empty()) return;
  const Vec3 n = collision.contacts.front().normal;
  if (!target) target = gameObject();
  // The contact normal runs from the other collider towards this one, so the push is
  // toward the side the other body came from.
  if (auto* body = target->GetComponent<Rigidbody>())
    body->AddForce(-n.normalized() * force, ForceMode::Force);
}

}  // namespace paw
