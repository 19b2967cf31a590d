// TestClock: the start instant plus whole seconds of what it was moved by.
#include "backends/sim/test_clock.h"

#include <cmath>
#include <cstdio>

#include "backends/sim/local_zone.h"

namespace paw {

namespace {
// Days from 1970-01-01 to a date of the proleptic Gregorian calendar (Howard Hinnant's
// days_from_civil).
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
  // Years are counted from March, which puts the leap day at the end: January and February belong
  // to the year before.
  y -= m <= 2;
  // Division truncates toward zero, so negative years are shifted first to round down: year -1
  // gives era -1, not 0.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  // Months run from March as 0 to February as 11, and the formula gives the days before each: 0
  // for March, 31 for April, 306 for January.
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era of 400 years has 146097 days, and 719468 is the day number of 1970-01-01. That date
  // gives era 4 and doe 135080, so 584388 + 135080 - 719468 = 0.
  return era * 146097 + doe - 719468;
}

bool IsLeap(int y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}
}  // namespace

std::int64_t TestClock::NowUtcSeconds() const {
  return start_ + static_cast<std::int64_t>(std::floor(advanced_));
}

std::int32_t TestClock::UtcOffsetAt(std::int64_t utcSeconds) const {
  return LocalZoneOffsetAt(utcSeconds);
}

void TestClock::Advance(double seconds) {
  // NaN fails the first test and infinity the second; either would make the conversion to whole
  // seconds in NowUtcSeconds undefined.
  if (seconds > 0 && std::isfinite(seconds)) advanced_ += seconds;
}

void TestClock::Set(std::int64_t utcSeconds) {
  start_ = utcSeconds;
  advanced_ = 0;
}

std::optional<std::int64_t> TestClock::ParseInstant(const std::string& text) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, used = 0;
  // %n is not counted among the six results. Requiring 19 characters rejects unpadded fields such
  // as "2025-1-15T09:00:00", which stops at 18.
  if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &year, &month, &day, &hour, &minute,
                  &second, &used) != 6 ||
      used != 19)
    return std::nullopt;
  // The month is checked before DaysInMonth uses it as an index. The negative checks matter
  // because %2d also accepts "-1".
  if (year < 1900 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
      hour > 23 || minute > 59 || second > 59 || hour < 0 || minute < 0 || second < 0)
    return std::nullopt;
  const std::string zone = text.substr(19);
  int offset = 0;
  if (zone != "Z") {
    int oh = 0, om = 0, tail = 0;
    if (zone.size() != 6 || (zone[0] != '+' && zone[0] != '-') ||
        std::sscanf(zone.c_str() + 1, "%2d:%2d%n", &oh, &om, &tail) != 2 || tail != 5 || oh > 14 ||
        om > 59 || oh < 0 || om < 0)
      return std::nullopt;
    // The offset is local time minus UTC, so it is subtracted below: 10:00:00+01:00 gives 3600 and
    // becomes 09:00:00 UTC.
    offset = (zone[0] == '-' ? -1 : 1) * (oh * 3600 + om * 60);
  }
  return DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second - offset;
}

}  // namespace paw
