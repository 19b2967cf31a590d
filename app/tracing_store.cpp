// TracingStore: remembers what is pending so the flush event can say what reached the disk.
#include "app/tracing_store.h"

namespace paw {

TracingStore::TracingStore(std::unique_ptr<SqliteStore> inner, TraceWriter& trace)
    : inner_(std::move(inner)), trace_(trace) {}

void TracingStore::SetInt(std::string_view key, std::int32_t value) {
  inner_->SetInt(key, value);
  pending_[std::string(key)] = value;
}

void TracingStore::Save() {
  inner_->Save();
  Flushed();
}

void TracingStore::SaveCheckpoint() {
  inner_->SaveCheckpoint();
  Flushed();
}

void TracingStore::SaveFinal(std::chrono::milliseconds patience) {
  inner_->SaveFinal(patience);
  Flushed();
}

void TracingStore::Flushed() {
  // A deferred commit wrote nothing; its changes reach a later flush event.
  if (inner_->HasPendingChanges()) return;
  nlohmann::ordered_json fields = {{"keys", pending_.size()}, {"values", std::move(pending_)}};
  pending_ = nlohmann::ordered_json::object();
  if (inner_->lastBackup()) fields["backup"] = inner_->lastBackup()->filename().string();
  trace_.Write("flush", std::move(fields));
  trace_.Flush();
}

}  // namespace paw
