// The notification centre of a desktop run: the simulated one, keeping its schedule in the
// data folder, with its changes in the trace.
#pragma once

#include <filesystem>

namespace paw {

class SimNotifications;
class TraceWriter;

/// Installs the centre on <dataDir>/notifications.json. A damaged file is said in one line on
/// standard error (and in the trace); each channel, schedule and cancel becomes a
/// "notification" trace event.
SimNotifications& InstallNotifications(const std::filesystem::path& dataDir, TraceWriter* trace);

}  // namespace paw
