// PuppetSystem: the puppets' hook into the runtime, one per runtime. Every puppet signs in
// when it wakes and out when it dies; before each physics step the system drives the
// active, living ones in the order they woke. This class is the only place that knows which
// runtime slot the muscles run in.
#pragma once

#include <vector>

#include "engine/runtime.h"
#include "platform/puppet.h"

namespace paw {

class PuppetSystem final : public Subsystem {
 public:
  /// The current runtime's puppet system, hooked into the runtime when first asked for.
  static PuppetSystem& Instance();
  PuppetSystem();

  void Add(Puppet& puppet);
  void Remove(Puppet& puppet);
  size_t puppetCount() const { return puppets_.size(); }

  void BeforePhysicsStep(float dt) override;

 private:
  std::vector<Puppet*> puppets_;
};

}  // namespace paw
