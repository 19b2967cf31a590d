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
  PairTable eventOfPair_;
  // Sorted keys of the pairs touching after the last step, and the ones being gathered.
  std::vector<std::uint64_t> touchingBefore_, touching_;
  std::vector<PendingPoint> pending_;
  std::vector<std::uint32_t> next_;
};

}  // namespace paw
