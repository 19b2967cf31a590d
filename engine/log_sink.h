// Where log lines go besides standard error: the trace writer and tests subscribe here.
#pragma once

#include <functional>
#include <string_view>

namespace paw {

enum class LogLevel { Info, Error };

class LogSinks {
 public:
  using Sink = std::function<void(LogLevel, std::string_view)>;
  /// Returns an id for Remove.
  static int Add(Sink sink);
  static void Remove(int id);
  /// Standard error is on by default; tests that expect errors may silence it.
  static void SetEchoToStderr(bool echo);
};

}  // namespace paw
