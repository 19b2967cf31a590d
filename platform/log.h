// The game's log: information and error lines go to standard error and to the trace.
#pragma once

#include <string_view>

namespace paw {

class Log {
 public:
  static void Info(std::string_view message);
  static void Error(std::string_view message);
};

}  // namespace paw
