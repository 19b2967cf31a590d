// The centre is made before the scene loads, so the game's first channel registration and
// cancel already reach the trace.
#include "app/notifications_setup.h"

#include <iostream>
#include <memory>
#include <string>

#include "app/message_text.h"
#include "app/trace_writer.h"
#include "backends/sim/sim_notifications.h"

namespace paw {

SimNotifications& InstallNotifications(const std::filesystem::path& dataDir, TraceWriter* trace) {
  SimNotifications::Options options;
  options.file = dataDir / "notifications.json";
  options.reportDamage = [trace](const std::string& message) {
    std::cerr << "pawstrike: " << OneLineText(message, 2000) << "\n";
    if (trace) trace->Write("notification", {{"action", "damaged"}, {"message", message}});
  };
  auto centre = std::make_unique<SimNotifications>(std::move(options));
  SimNotifications& installed = *centre;
  if (trace)
    centre->SetObserver(
        [trace](const nlohmann::ordered_json& event) { trace->Write("notification", event); });
  Services::Set<INotifications>(std::move(centre));
  return installed;
}

}  // namespace paw
