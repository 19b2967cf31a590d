// FloatBits: a float's bit pattern, for hashing what a picture depends on (std::bit_cast is
// missing from the browser build's library).
#pragma once

#include <cstdint>
#include <cstring>

namespace paw {

inline std::uint32_t FloatBits(float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

}  // namespace paw
