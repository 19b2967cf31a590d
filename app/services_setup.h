// The simulated outside services of a desktop run: their settings, and installing them in
// the service registry for one run.
#pragma once

#include <filesystem>
#include <memory>

namespace paw {

class SimAdNetworks;
class SimAnalytics;
class SimAttribution;
class SimGameServices;
class SimReview;
class TraceWriter;

/// The installed services, owned by the registry, for the pieces of app/ that drive them
/// (the window sets the review dialog's presenter).
struct SimServices {
  SimAnalytics* analytics = nullptr;
  SimGameServices* gameServices = nullptr;
  SimReview* review = nullptr;
  SimAttribution* attribution = nullptr;
  /// The two ad networks' shared simulation (the window's ad overlay reads it).
  std::shared_ptr<SimAdNetworks> ads;
};

/// Declares every setting of the simulated services (analytics.*, profile.*, gameServices.*,
/// review.*, attribution.*, ads.*). Runs before the command line is read.
void DeclareServiceSettings();

/// Installs analytics, sign-in and leaderboard, review, attribution and the two ad networks
/// from the settings, writing nothing yet: the game services add their tables to
/// <dataDir>/save.db at their first request, once the save store has opened it. The ad
/// networks' clock runs with the current runtime's frames. With a trace, every analytics event
/// the game sends becomes an "analytics" trace event, and everything the ad networks do an
/// "ad" event. Throws UsageError for a setting no service
/// can run with, before anything is installed.
SimServices InstallSimServices(const std::filesystem::path& dataDir, TraceWriter* trace);

}  // namespace paw
