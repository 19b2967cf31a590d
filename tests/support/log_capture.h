// LogCapture: collects the log lines written while it lives, for tests of the game's
// information lines.
#pragma once

#include <string>
#include <vector>

#include "engine/log_sink.h"

namespace paw {

class LogCapture {
 public:
  LogCapture() {
    sink_ = LogSinks::Add([this](LogLevel level, std::string_view line) {
      (level == LogLevel::Info ? info : errors).emplace_back(line);
    });
  }
  ~LogCapture() { LogSinks::Remove(sink_); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::string> info;
  std::vector<std::string> errors;

 private:
  int sink_ = 0;
};

}  // namespace paw
