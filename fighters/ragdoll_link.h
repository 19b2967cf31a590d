// RagdollLink: plugs the engine's active ragdoll (Puppet) into the animal, which only ever
// needs to switch it dead.
#pragma once

#include "fighters/puppet_link.h"
#include "platform/engine.h"
#include "platform/puppet.h"

namespace paw {

class RagdollLink : public Behaviour<RagdollLink, PuppetLink> {
 public:
  /// The puppet of the animal's physical bones.
  Ref<Puppet> puppet;

  void SetDead() override;
};

}  // namespace paw
