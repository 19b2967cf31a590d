// Puts the process in a time zone (TZ) for one test and back as it was afterwards, and
// installs a test clock in the current runtime, so a test reads the times it names.
#pragma once

#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <string>

#include "backends/sim/local_zone.h"
#include "backends/sim/test_clock.h"
#include "platform/services.h"

namespace paw {

class ScopedZone {
 public:
  explicit ScopedZone(const std::string& zone) {
    if (const char* tz = std::getenv("TZ")) before_ = tz;
    UseZone(zone);
  }
  ~ScopedZone() {
    if (before_)
      setenv("TZ", before_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  ScopedZone(const ScopedZone&) = delete;
  ScopedZone& operator=(const ScopedZone&) = delete;

  /// Travel: the device is in another zone from now on.
  void MoveTo(const std::string& zone) { UseZone(zone); }

 private:
  std::optional<std::string> before_;
};

/// An instant written as TestClock reads it; the test fails at once on a typo.
inline std::int64_t At(const std::string& instant) {
  const std::optional<std::int64_t> seconds = TestClock::ParseInstant(instant);
  if (!seconds) std::abort();
  return *seconds;
}

/// A test clock at `instant`, installed in the current runtime (which owns it).
inline TestClock& InstallTestClock(const std::string& instant) {
  auto clock = std::make_unique<TestClock>(At(instant));
  TestClock& installed = *clock;
  Services::Set<IClock>(std::move(clock));
  return installed;
}

}  // namespace paw
