// SimAttribution: the answer comes back a few frames later, as the system dialog's would.
#include "backends/sim/sim_attribution.h"

#include <utility>

#include "backends/sim/frame_delay.h"

namespace paw {

void SimAttribution::RequestTrackingAuthorization(std::function<void(int status)> done) {
  ++requests_;
  FrameDelay::After(options_.delayFrames,
                    [status = options_.status, done = std::move(done)] { done(status); });
}

}  // namespace paw
