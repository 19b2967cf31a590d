// TerminalLog: log lines through the message helper to standard error.
#include "app/terminal_log.h"

#include <cstdio>
#include <string>

#include "app/message_text.h"
#include "engine/log_sink.h"

namespace paw {

namespace {
// Long enough for any line the game writes; a longer one is cut, not wrapped.
constexpr std::size_t kLongestLine = 2000;
}  // namespace

TerminalLog::TerminalLog() {
  LogSinks::SetEchoToStderr(false);
  sink_ = LogSinks::Add([](LogLevel level, std::string_view message) {
    const std::string line = OneLineText(message, kLongestLine);
    std::fprintf(stderr, "[%s] %s\n", level == LogLevel::Info ? "info" : "error", line.c_str());
  });
}

TerminalLog::~TerminalLog() {
  LogSinks::Remove(sink_);
  LogSinks::SetEchoToStderr(true);
}

}  // namespace paw
