// TraceWriter: one JSON object a line, keys in a fixed order so traces diff cleanly.
#include "app/trace_writer.h"

#include <cerrno>
#include <charconv>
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
#ifdef __EMSCRIPTEN__
  return std::strtod(ShortestText(value).c_str(), nullptr);
#else
  // The same text, made and read back on the stack (std::from_chars rounds as strtod does
  // in the C locale, without its cost): the time is written with every frame's events.
  char text[64];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value);
  double read = value;
  if (error == std::errc()) std::from_chars(text, end, read);
  return read;
#endif
}

/// The float's bits: the same time is the same opening (the browser's library has no
/// std::bit_cast).
std::uint32_t BitsOf(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

}  // namespace

TraceWriter::TraceWriter(std::filesystem::path file)
    : file_(std::move(file)), out_(std::fopen(file_.c_str(), "wb")) {
  if (out_ == nullptr) {
    throw UsageError("cannot write trace file " + QuotedText(file_.string()) + ": " +
                     std::strerror(errno));
  }
  logSink_ = LogSinks::Add([this](LogLevel level, std::string_view message) {
    Write("log", [&](TraceLine& line) {
      line.Add("level", level == LogLevel::Error ? "error" : "info").Add("msg", message);
    });
  });
}

TraceWriter::~TraceWriter() {
  LogSinks::Remove(logSink_);
  Flush();
  std::fclose(out_);
}

TraceLine& TraceWriter::BeginLine(std::string_view ev) {
  if (linesOpen_ == lines_.size()) lines_.push_back(std::make_unique<TraceLine>());
  TraceLine& line = *lines_[linesOpen_++];
  // Events before the runtime exists or after it is gone belong to frame 0 at time 0.
  const bool running = Runtime::HasCurrent();
  const int frame = running ? Time::frameCount() : 0;
  const float time = running ? Time::time() : 0.0f;
  // A frame's events share their opening, made at the first of them.
  if (!openingMade_ || frame != openingFrame_ || BitsOf(time) != openingTime_) {
    opening_.Start();
    opening_.Add("frame", frame).Add("t", ShortestDouble(time));
    openingMade_ = true;
    openingFrame_ = frame;
    openingTime_ = BitsOf(time);
  }
  line.StartFrom(opening_);
  line.Add("ev", ev);
  return line;
}

void TraceWriter::EndLine(TraceLine& line) {
  line.Finish();
  const std::string_view text = line.text();
  --linesOpen_;
  if (std::fwrite(text.data(), 1, text.size(), out_) != text.size()) Failed(errno);
  ++linesWritten_;
}

void TraceWriter::Write(std::string_view ev) {
  Write(ev, [](TraceLine&) {});
}

void TraceWriter::Write(std::string_view ev, const nlohmann::ordered_json& fields) {
  if (error_) return;
  Write(ev, [&](TraceLine& line) {
    for (const auto& [key, value] : fields.items())
      line.Add(key, value);
  });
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
