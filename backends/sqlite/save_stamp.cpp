// The digest of a save's keys and values.
#include "backends/sqlite/save_stamp.h"

namespace paw {

std::int64_t DigestOf(const SaveValues& values) {
  std::uint64_t hash = 14695981039346656037ull;
  const auto mix = [&hash](unsigned char byte) {
    hash ^= byte;
    hash *= 1099511628211ull;
  };
  for (const auto& [key, value] : values) {
    for (const char c : key)
      mix(static_cast<unsigned char>(c));
    // A separator no key holds keeps "ab"+1 apart from "a"+... shifted bytes.
    mix(0);
    const auto bits = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
      mix(static_cast<unsigned char>(bits >> shift));
  }
  return static_cast<std::int64_t>(hash);
}

}  // namespace paw
