// TimeStamp: the device's local date and time as a whole number of seconds, kept under
// "TimeStamp" in the save, and stamps converted to seconds, minutes, hours or days. A stamp
// counts from the local wall-clock reading of the epoch instant, so it runs ahead of Unix
// time by however much the local zone's offset has grown since 1970 (an hour in summer time).
// The 32-bit count stops early in 2038, so each recording also keeps the same stamp counted
// from 2025 under "TimeStampFrom2025", and absences are measured from that one when it is
// there: gold for coming back goes on being offered after 2038.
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
  /// The same stamp less kLaterEpoch seconds, recorded beside it; it lasts until 2093.
  static constexpr char kLaterKey[] = "TimeStampFrom2025";
  /// 2025-01-01 00:00:00 as seconds of a stamp.
  static constexpr std::int64_t kLaterEpoch = 1735689600;

  /// The unit the unit operations answer in.
  TimeUnit unit = TimeUnit::MINUTE;

  /// Seconds from the local reading of 1970-01-01 00:00 UTC to the local reading now,
  /// truncated, held within the 32-bit range (2147483647 from early 2038 on).
  int GetCurrentTimeStamp() const;
  /// Writes the current stamp under "TimeStamp" and counted from 2025 under
  /// "TimeStampFrom2025".
  void Record();
  /// The recorded stamp; recorded first when there is none yet.
  int GetRecordTimeStamp();
  /// The current stamp in `unit`, from the full count (so still rising after 2038).
  int GetCurrentTimeStampUnit() const;
  /// The recorded stamp in `unit`, from "TimeStampFrom2025" when there is one, else from
  /// "TimeStamp" (a save from before the later key); recorded first when there is neither.
  int GetRecordTimeStampUnit();
  /// The current and the recorded stamp as full 64-bit counts of seconds since 1970.
  std::int64_t CurrentSeconds() const;
  std::int64_t RecordedSeconds();
  /// `seconds` in `unit`, truncated toward zero, in 64 bits.
  std::int64_t ToUnit(std::int64_t seconds) const;
  /// `timeStamp` seconds in `unit`, truncated toward zero (-59 s is 0 minutes, -60 s is -1);
  /// 0 for a unit outside SECOND to DAY.
  int ExportToTimeStampUnit(int timeStamp) const;
};

}  // namespace paw
