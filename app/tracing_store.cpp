// TracingStore: counts what is pending before handing Save to the real store.
#include "app/tracing_store.h"

namespace paw {

TracingStore::TracingStore(std::unique_ptr<SqliteStore> inner, TraceWriter& trace)
    : inner_(std::move(inner)), trace_(trace) {}

void TracingStore::Save() {
  size_t pending = inner_->pendingCount();
  inner_->Save();
  trace_.Write("flush", {{"keys", pending}});
}

}  // namespace paw
