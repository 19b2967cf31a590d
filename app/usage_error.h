// UsageError: a run asked for something that cannot be done (a bad flag, an unreadable
// script, a data folder that cannot be made). The executable prints its one-line message
// and exits with status 2.
#pragma once

#include <stdexcept>

namespace paw {

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace paw
