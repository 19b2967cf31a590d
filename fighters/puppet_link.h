// PuppetLink: what the animal needs of the active ragdoll that makes its physical bones
// follow the animated pose: the switch to its dead state. A small component that derives
// from it and forwards to the rig's puppet plugs the real one in.
#pragma once

#include "platform/engine.h"

namespace paw {

class PuppetLink : public ComponentFamily<PuppetLink> {
 public:
  /// Muscles and pins off: the body stops following the animation and drops as a ragdoll.
  virtual void SetDead() = 0;
};

}  // namespace paw
