// TraceWriter: the trace of a run, JSON lines such as
//   {"frame":0,"t":0.0,"ev":"scene","name":"Sandbox"}
//   {"frame":1,"t":0.0167,"ev":"log","level":"info","msg":"..."}
// It records by watching: scene loads through the runtime's observers, log lines through a
// log sink; the store decorator adds "flush" events. Game code knows nothing of it.
#pragma once

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string_view>

#include "engine/runtime.h"

namespace paw {

class TraceWriter final : public RuntimeObserver {
 public:
  /// Creates (or empties) the file; throws UsageError when it cannot be written. Log lines
  /// are recorded from here on.
  explicit TraceWriter(std::filesystem::path file);
  ~TraceWriter() override;
  TraceWriter(const TraceWriter&) = delete;
  TraceWriter& operator=(const TraceWriter&) = delete;

  /// Writes one event: "frame" and "t" of the current frame, "ev", then `fields` in order.
  void Write(std::string_view ev, nlohmann::ordered_json fields = nlohmann::ordered_json::object());
  /// Pushes buffered lines to the file.
  void Flush();

  void OnSceneLoaded(std::string_view name) override;

 private:
  std::filesystem::path file_;
  std::ofstream out_;
  int logSink_ = -1;
};

}  // namespace paw
