// Saturating integer arithmetic for the game's stored balances and counters: a result beyond
// the 32-bit range stops at its end instead of wrapping round to the other sign (and signed
// overflow would be undefined). The sums are taken in 64 bits, where two ints cannot overflow.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace paw {

/// `value` clamped into the range of a 32-bit int.
constexpr int SaturateToInt(std::int64_t value) {
  return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max()));
}

/// a + b, stopping at the ends of the int range.
constexpr int SaturatingAdd(int a, int b) {
  return SaturateToInt(std::int64_t{a} + b);
}

/// a × b, stopping at the ends of the int range.
constexpr int SaturatingMultiply(int a, int b) {
  return SaturateToInt(std::int64_t{a} * b);
}

}  // namespace paw
