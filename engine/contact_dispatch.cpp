// ContactDispatcher: a step's contact events become the Collision each side receives.
#include "engine/contact_dispatch.h"

#include <utility>

namespace paw {

namespace {
// Turns each buffered contact event into two mirrored Collision descriptions and calls the enter
// or stay handlers on both sides. Dispatch fills toA_ and toB_, and Send walks the components of
// one object with one of them. Both are reused, so what a handler is given by reference holds only
// until the next event is described.
void Describe(Collision& out, Collider& other, Rigidbody* otherBody, Vec3 relativeVelocity) {
  out.gameObject = &other.gameObject();
  out.transform = &other.transform();
  out.rigidbody = otherBody;
  out.collider = &other;
  out.relativeVelocity = relativeVelocity;
}
}  // namespace

void ContactDispatcher::Send(GameObject& target, const Collision& collision, bool begins) {
  // Index loop: a handler may add components.
  for (size_t i = 0; i < target.components().size(); ++i) {
    // Fetched by index each pass, since an added component may move the list's storage; the added
    // one is reached in this same walk.
    Component* c = target.components()[i].get();
    if (!c->takesContacts() || !c->isActiveAndEnabled() || c->destroyRequested()) continue;
    if (begins)
      c->OnCollisionEnter(collision);
    else
      c->OnCollisionStay(collision);
  }
}

void ContactDispatcher::Dispatch(const ContactBuffer& buffer) {
  for (size_t e = 0; e < buffer.events.size(); ++e) {
    const ContactEvent& event = buffer.events[e];
    Collider* ca = event.colliderA.get();
    Collider* cb = event.colliderB.get();
    if (!ca || !cb) continue;
    Rigidbody* ra = event.bodyA.get();
    Rigidbody* rb = event.bodyB.get();
    const auto first = buffer.points.begin() + event.firstPoint;
    const auto last = first + event.pointCount;

    // Each side is told about the other: with A moving at 3 and B at -1 along x, A receives 4 and
    // B receives -4.
    Describe(toA_, *cb, rb, event.velocityA - event.velocityB);
    toA_.contacts.assign(first, last);
    Describe(toB_, *ca, ra, event.velocityB - event.velocityA);
    toB_.contacts.assign(first, last);
    for (ContactPoint& p : toB_.contacts) {
      p.normal = -p.normal;
      std::swap(p.thisCollider, p.otherCollider);
    }

    Send(ca->gameObject(), toA_, event.begins);
    // A body may sit on another object than its collider; the comparison keeps a shared object
    // from being told twice.
    if (ra && &ra->gameObject() != &ca->gameObject() && ra->isActiveAndEnabled())
      Send(ra->gameObject(), toA_, event.begins);
    // The first side's handlers may have switched the second side off.
    if (!cb->isActiveAndEnabled()) continue;
    Send(cb->gameObject(), toB_, event.begins);
    if (rb && &rb->gameObject() != &cb->gameObject() && rb->isActiveAndEnabled())
      Send(rb->gameObject(), toB_, event.begins);
  }
}

}  // namespace paw
