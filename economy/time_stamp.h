// TimeStamp: the device's local date and time as a whole number of seconds, kept under
// "TimeStamp" in the save, and stamps converted to seconds, minutes, hours or days. A stamp
// counts from the local wall-clock reading of the epoch instant, so it runs ahead of Unix
// time by however much the local zone's offset has grown since 1970 (an hour in summer time).
#pragma once

#include <cstdint>

#include "platform/engine.h"

namespace paw {

class TimeStamp : public Behaviour<TimeStamp> {
 public:
  /// Kept as a 32-bit number; the unit's seconds are in the file.
  enum class TimeUnit : std::int32_t { SECOND = 0, MINUTE = 1, HOUR = 2, DAY = 3 };

  /// The save key of the last recorded stamp, in seconds. Missing until the first recording.
  static constexpr char kKey[] = "TimeStamp";

  /// The unit the unit operations answer in.
  TimeUnit unit = TimeUnit::MINUTE;

  /// Seconds from the local reading of 1970-01-01 00:00 UTC to the local reading now,
  /// truncated, held within the 32-bit range (2147483647 from early 2038 on).
  int GetCurrentTimeStamp() const;
  /// Writes the current stamp under "TimeStamp".
  void Record();
  /// The recorded stamp; recorded first when there is none yet.
  int GetRecordTimeStamp();
  int GetCurrentTimeStampUnit() const;
  int GetRecordTimeStampUnit();
  /// `timeStamp` seconds in `unit`, truncated toward zero (-59 s is 0 minutes, -60 s is -1);
  /// 0 for a unit outside SECOND to DAY.
  int ExportToTimeStampUnit(int timeStamp) const;
};

}  // namespace paw
