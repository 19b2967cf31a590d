// Log lines to standard error and to every subscribed sink (the trace, tests).
#include <cstdio>
#include <map>
#include <string>

#include "engine/log_sink.h"
#include "platform/log.h"

namespace paw {

namespace {
struct Sinks {
  std::map<int, LogSinks::Sink> sinks;
  int nextId = 1;
  bool echo = true;
};
Sinks& State() {
  static Sinks state;
  return state;
}

void Write(LogLevel level, std::string_view message) {
  Sinks& s = State();
  if (s.echo)
    std::fprintf(stderr, "[%s] %.*s\n", level == LogLevel::Info ? "info" : "error",
                 static_cast<int>(message.size()), message.data());
  // A sink may remove itself while being called; walk a copy.
  auto sinks = s.sinks;
  for (auto& [id, sink] : sinks)
    sink(level, message);
}
}  // namespace

void Log::Info(std::string_view message) {
  Write(LogLevel::Info, message);
}
void Log::Error(std::string_view message) {
  Write(LogLevel::Error, message);
}

int LogSinks::Add(Sink sink) {
  Sinks& s = State();
  s.sinks[s.nextId] = std::move(sink);
  return s.nextId++;
}
void LogSinks::Remove(int id) {
  State().sinks.erase(id);
}
void LogSinks::SetEchoToStderr(bool echo) {
  State().echo = echo;
}

}  // namespace paw
