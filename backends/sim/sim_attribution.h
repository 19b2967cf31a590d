// SimAttribution: the desktop's tracking-authorisation request; the status is a setting.
#pragma once

#include <memory>

#include "platform/attribution.h"

namespace paw {

class SimAttribution final : public IAttribution {
 public:
  struct Options {
    int status = 3;  ///< 0 not determined, 1 restricted, 2 denied, 3 authorised
    int delayFrames = 2;
  };
  explicit SimAttribution(Options options) : options_(options) {}

  void RequestTrackingAuthorization(std::function<void(int status)> done) override;
  int requestCount() const { return requests_; }

 private:
  Options options_;
  int requests_ = 0;
};

}  // namespace paw
