// CatCollider: the hit rules of a cat's body part, tested in order.
#include "fighters/cat_collider.h"

namespace paw {

void CatCollider::OnCollisionEnter(const Collision& collision) {
  GameObject* other = collision.gameObject;
  if (!other || !cat) return;
  // Friends share a layer.
  if (other->layer == gameObject().layer) return;
  if (other->GetComponent<CatCollider>() && !isAttack) cat->Attacked(collision);
}

}  // namespace paw
