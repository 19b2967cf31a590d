// CatCollider: the hit rules of a cat's body part, tested in order.
#include "fighters/cat_collider.h"

#include "fighters/animal_collider.h"
#include "fighters/ball.h"

namespace paw {

void CatCollider::OnCollisionEnter(const Collision& collision) {
  GameObject* other = collision.gameObject;
  if (!other || !cat) return;
  // Friends share a layer.
  if (other->layer == gameObject().layer) return;
  // An animal part inside its attack window hurts any part, striking or not.
  if (auto* part = other->GetComponent<AnimalCollider>(); part && part->animal) {
    if (part->animal->isAttackTime) {
      cat->Attacked(collision, part->animal->attackPower);
      return;
    }
  }
  // A live ball settles the contact itself.
  if (auto* ball = other->GetComponent<Ball>(); ball && !ball->isDead) return;
  if (other->GetComponent<CatCollider>() && !isAttack) cat->Attacked(collision);
}

}  // namespace paw
