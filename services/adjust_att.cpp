// AdjustATT: the request is made for the store's sake; the game does not act on the status.
#include "services/adjust_att.h"

#include "platform/attribution.h"

namespace paw {

void AdjustATT::Start() {
  Attribution::RequestTrackingAuthorization([](int /*status*/) {});
}

}  // namespace paw
