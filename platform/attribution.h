// The attribution SDK's tracking-authorisation request. The status follows the platform's
// convention: 0 not determined, 1 restricted, 2 denied, 3 authorised.
#pragma once

#include <functional>
#include <utility>

#include "platform/services.h"

namespace paw {

class IAttribution {
 public:
  virtual ~IAttribution() = default;
  /// Asks the player for tracking consent; `done` receives the status later.
  virtual void RequestTrackingAuthorization(std::function<void(int status)> done) = 0;
};

/// What the game calls; without an installed SDK the request is not made.
class Attribution {
 public:
  static void RequestTrackingAuthorization(std::function<void(int status)> done) {
    if (auto* sdk = Services::Find<IAttribution>())
      sdk->RequestTrackingAuthorization(std::move(done));
  }
};

}  // namespace paw
