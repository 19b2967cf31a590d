// The local time zone through the C library's zone database: the TZ variable (a zone name
// such as "Europe/Berlin", a POSIX rule such as "CET-1CEST,M3.5.0,M10.5.0/3") or, without
// it, the system's zone. Both clocks of a desktop run read their offsets here.
#pragma once

#include <cstdint>
#include <string>

namespace paw {

/// The local zone's offset from UTC at the instant `utcSeconds`. TZ is read again at every
/// call, so a zone changed while the game runs (travel) is seen at the next reading.
std::int32_t LocalZoneOffsetAt(std::int64_t utcSeconds);

/// True when the C library can use `zone` as TZ as it is: a name in the zone database, "UTC",
/// or a POSIX rule. (The library takes an unknown name silently as UTC.)
bool IsKnownZone(const std::string& zone);

/// Makes `zone` the process's local zone (TZ), for every later reading.
void UseZone(const std::string& zone);

}  // namespace paw
