// RandomHexId: std::random_device reads the operating system's entropy source.
#include "backends/sim/random_id.h"

#include <random>

namespace paw {

std::string RandomHexId(std::size_t bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::random_device device;
  std::string id;
  id.reserve(bytes * 2);
  for (std::size_t i = 0; i < bytes; ++i) {
    const unsigned byte = device() & 0xffu;
    id += kDigits[byte >> 4];
    id += kDigits[byte & 0xfu];
  }
  return id;
}

}  // namespace paw
