// The device's wall clock: local time in whole seconds and the zone offset.
#pragma once

#include <cstdint>

#include "platform/services.h"

namespace paw {

class IClock {
 public:
  virtual ~IClock() = default;
  /// Seconds since 1970-01-01 00:00 UTC.
  virtual std::int64_t NowUtcSeconds() const = 0;
  /// Offset of the local zone from UTC, in seconds, at the present moment.
  virtual std::int32_t UtcOffsetSeconds() const = 0;
};

class Clock {
 public:
  static std::int64_t NowUtcSeconds() { return Services::Get<IClock>().NowUtcSeconds(); }
  static std::int64_t NowLocalSeconds() {
    return NowUtcSeconds() + Services::Get<IClock>().UtcOffsetSeconds();
  }
};

}  // namespace paw
