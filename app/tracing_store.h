// TracingStore: the save store with a "flush" trace event after every successful Save,
// giving the number of changes that Save wrote (0 when there was nothing pending) and their
// values, and the backup a checkpoint took. A Save that throws, or that found the save locked
// and kept its changes for the next one, leaves no event. Each flush event is pushed to the trace
// file at once.
#pragma once

#include <memory>

#include "app/trace_writer.h"
#include "backends/sqlite/sqlite_store.h"
#include "platform/store.h"

namespace paw {

class TracingStore final : public IStore {
 public:
  TracingStore(std::unique_ptr<SqliteStore> inner, TraceWriter& trace);

  bool HasKey(std::string_view key) const override { return inner_->HasKey(key); }
  std::int32_t GetInt(std::string_view key) const override { return inner_->GetInt(key); }
  void SetInt(std::string_view key, std::int32_t value) override;
  void Save() override;
  void SaveCheckpoint() override;
  bool HasPendingChanges() const override { return inner_->HasPendingChanges(); }
  /// The last flush of a run (SqliteStore::SaveFinal), traced as any other.
  void SaveFinal(std::chrono::milliseconds patience);

 private:
  void Flushed();

  std::unique_ptr<SqliteStore> inner_;
  TraceWriter& trace_;
  // The keys written since the last flush, in the order first written, with their latest values.
  nlohmann::ordered_json pending_ = nlohmann::ordered_json::object();
};

}  // namespace paw
