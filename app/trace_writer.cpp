// TraceWriter: one JSON object a line, keys in a fixed order so traces diff cleanly.
#include "app/trace_writer.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "app/message_text.h"
#include "app/usage_error.h"
#include "engine/log_sink.h"
#include "platform/float_text.h"

namespace paw {

namespace {
/// Game time is a float; writing it through its shortest text keeps 0.016666668 from
/// turning into 0.01666666753590107 in the trace.
double ShortestDouble(float value) {
  return std::strtod(ShortestText(value).c_str(), nullptr);
}
}  // namespace

TraceWriter::TraceWriter(std::filesystem::path file)
    : file_(std::move(file)), out_(std::fopen(file_.c_str(), "wb")) {
  if (out_ == nullptr) {
    throw UsageError("cannot write trace file " + QuotedText(file_.string()) + ": " +
                     std::strerror(errno));
  }
  logSink_ = LogSinks::Add([this](LogLevel level, std::string_view message) {
    Write("log",
          {{"level", level == LogLevel::Error ? "error" : "info"}, {"msg", std::string(message)}});
  });
}

TraceWriter::~TraceWriter() {
  LogSinks::Remove(logSink_);
  Flush();
  std::fclose(out_);
}

void TraceWriter::Write(std::string_view ev, nlohmann::ordered_json fields) {
  if (error_) return;
  // Events before the runtime exists or after it is gone belong to frame 0 at time 0.
  bool running = Runtime::HasCurrent();
  nlohmann::ordered_json line;
  line["frame"] = running ? Time::frameCount() : 0;
  line["t"] = running ? ShortestDouble(Time::time()) : 0.0;
  line["ev"] = ev;
  for (auto& [key, value] : fields.items())
    line[key] = std::move(value);
  // Log text from the game may carry any bytes; the trace stays valid UTF-8.
  std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  text += '\n';
  if (std::fwrite(text.data(), 1, text.size(), out_) != text.size()) Failed(errno);
}

void TraceWriter::Flush() {
  if (error_) return;
  if (std::fflush(out_) != 0) Failed(errno);
}

void TraceWriter::Failed(int errorNumber) {
  error_ =
      "cannot write trace file " + QuotedText(file_.string()) + ": " + std::strerror(errorNumber);
  // Said at once: the run goes on without its trace, and its exit status says so at the end.
  std::cerr << "pawstrike: " << *error_ << " (the run goes on without it)\n";
}

void TraceWriter::OnSceneLoaded(std::string_view name) {
  nlohmann::ordered_json fields = {{"name", std::string(name)}};
  if (sceneDetails_) sceneDetails_(fields);
  Write("scene", std::move(fields));
}

void TraceWriter::SetSceneDetails(std::function<void(nlohmann::ordered_json&)> details) {
  sceneDetails_ = std::move(details);
}

}  // namespace paw
