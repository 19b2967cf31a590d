// TracingStore: the save store with a "flush" trace event after every successful Save,
// giving the number of changes that Save wrote (0 when there was nothing pending). A Save
// that throws leaves no event: the run ends with the store's error instead.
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
  void SetInt(std::string_view key, std::int32_t value) override { inner_->SetInt(key, value); }
  void Save() override;

 private:
  std::unique_ptr<SqliteStore> inner_;
  TraceWriter& trace_;
};

}  // namespace paw
