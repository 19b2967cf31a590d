// ContactReader: after a step, Bullet's contact manifolds become a ContactBuffer: one event
// per touching pair of colliders (a compound body's children count one by one), begin when
// the pair did not touch in the step before, stay otherwise, with the points seen from the
// collider that came first and both bodies' velocities from before the step. A pair whose
// both sides rest (static, or a body asleep) stays touching without an event.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <vector>

#include "backends/bullet/pair_table.h"
#include "engine/contact_dispatch.h"

namespace paw {

class ContactReader {
 public:
  ContactReader();
  void Read(btCollisionDispatcher& dispatcher, ContactBuffer& out);

 private:
  struct PendingPoint {
    std::uint32_t event;
    ContactPoint point;
  };
  // The pairs touching after this step (each with its event, or none for a pair at rest)
  // and after the step before; the two swap at every read.
  PairTable eventOfPair_, touchingBefore_;
  std::vector<PendingPoint> pending_;
  std::vector<std::uint32_t> next_;
};

}  // namespace paw
