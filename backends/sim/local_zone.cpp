// Local zone: tzset() before each localtime_r, because localtime_r alone keeps the zone it
// read first; tm_gmtoff then holds the offset in force at that instant.
#include "backends/sim/local_zone.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <regex>

namespace paw {

std::int32_t LocalZoneOffsetAt(std::int64_t utcSeconds) {
  tzset();
  const std::time_t at = static_cast<std::time_t>(utcSeconds);
  std::tm local{};
  if (!localtime_r(&at, &local)) return 0;
  return static_cast<std::int32_t>(local.tm_gmtoff);
}

bool IsKnownZone(const std::string& zone) {
  if (zone.empty() || zone.size() > 200) return false;
  if (zone == "UTC" || zone == "GMT") return true;
  // A POSIX rule: a name of three or more letters (or <+03> quoted), an offset, and
  // optionally a daylight-saving name with its start and end rules.
  static const std::regex posix(
      R"(^([A-Za-z]{3,}|<[+-]?[A-Za-z0-9]+>)[+-]?\d{1,2}(:\d{2}){0,2})"
      R"((([A-Za-z]{3,}|<[+-]?[A-Za-z0-9]+>)([+-]?\d{1,2}(:\d{2}){0,2})?(,[^,]+,[^,]+)?)?$)");
  if (std::regex_match(zone, posix)) return true;
  // A zone database name: a relative path of letters, digits and _+- parts under the
  // database folder.
  static const std::regex name(R"(^[A-Za-z0-9_+-]+(/[A-Za-z0-9_+-]+)*$)");
  if (!std::regex_match(zone, name)) return false;
  const char* dir = std::getenv("TZDIR");
  const std::filesystem::path database = dir && *dir ? dir : "/usr/share/zoneinfo";
  std::error_code error;
  return std::filesystem::is_regular_file(database / zone, error);
}

void UseZone(const std::string& zone) {
  setenv("TZ", zone.c_str(), 1);
  tzset();
}

}  // namespace paw
