// The device's wall clock: the present instant, and the local zone's offset from UTC at any
// instant, as the zone's rules (daylight-saving time included) give it. Game code reads local
// wall-clock time as a count of seconds, the way the device's calendar shows it.
#pragma once

#include <cstdint>

#include "platform/services.h"

namespace paw {

class IClock {
 public:
  virtual ~IClock() = default;
  /// Seconds since 1970-01-01 00:00 UTC, now.
  virtual std::int64_t NowUtcSeconds() const = 0;
  /// Offset of the device's local zone from UTC, in seconds, at the instant `utcSeconds`.
  virtual std::int32_t UtcOffsetAt(std::int64_t utcSeconds) const = 0;
};

class Clock {
 public:
  static std::int64_t NowUtcSeconds() { return Services::Get<IClock>().NowUtcSeconds(); }
  /// The local wall-clock reading of the instant `utcSeconds`, counted in seconds from a
  /// reading of 1970-01-01 00:00 (as if that reading were UTC).
  static std::int64_t LocalSecondsAt(std::int64_t utcSeconds) {
    return utcSeconds + Services::Get<IClock>().UtcOffsetAt(utcSeconds);
  }
  /// The local wall-clock reading now.
  static std::int64_t NowLocalSeconds() { return LocalSecondsAt(NowUtcSeconds()); }
};

}  // namespace paw
