// Random identifiers of the simulated services: session ids, profile ids, review tickets.
#pragma once

#include <cstddef>
#include <string>

namespace paw {

/// `bytes` random bytes from the operating system as lower-case hex digits.
std::string RandomHexId(std::size_t bytes);

}  // namespace paw
