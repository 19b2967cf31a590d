// Service settings and their installation. Values are checked here, before the run starts,
// so a bad --set stops the run with a clear reason instead of misbehaving later.
#include "app/services_setup.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/trace_writer.h"
#include "app/usage_error.h"
#include "backends/sim/sim_ad_networks.h"
#include "backends/sim/sim_analytics.h"
#include "backends/sim/sim_attribution.h"
#include "backends/sim/sim_banner_ads.h"
#include "backends/sim/sim_game_services.h"
#include "backends/sim/sim_review.h"
#include "backends/sim/sim_video_ads.h"
#include "engine/runtime.h"
#include "platform/analytics.h"
#include "platform/attribution.h"
#include "platform/banner_ads.h"
#include "platform/game_services.h"
#include "platform/review.h"
#include "platform/settings.h"
#include "platform/video_ads.h"

namespace paw {

namespace {

// Tries three sources in order: the password database entry of the real user id, then USER, then
// the fixed word "Player". DeclareServiceSettings uses the result as the default of profile.name,
// so the lookup runs at declaration, before it is known whether the command line names another
// user.
std::string LoginName() {
  // getpwuid hands back storage that a later call may overwrite, so the name is copied into the
  // returned string at once.
  if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_name != nullptr)
    return entry->pw_name;
  // An empty USER counts as unset and falls through to "Player".
  if (const char* user = std::getenv("USER"); user != nullptr && *user != '\0') return user;
  return "Player";
}

// Both bounds are allowed values, and a value outside them is refused, never clamped. With bounds
// 1 and 8 for ads.sdkThreads, 8 is returned as it is, while 9 throws with the text: setting
// "ads.sdkThreads" wants an integer from 1 to 8, got 9.
int IntInRange(const char* key, int min, int max) {
  const int value = Settings::GetInt(key);
  if (value < min || value > max) {
    throw UsageError("setting \"" + std::string(key) + "\" wants an integer from " +
                     std::to_string(min) + " to " + std::to_string(max) + ", got " +
                     std::to_string(value));
  }
  return value;
}

// Upper bound shared by the four delayFrames settings; their lower bound is 1, so 0 is refused. At
// 60 frames a second, 600 frames are 10 seconds.
constexpr int kMaxDelayFrames = 600;

float FloatInRange(const char* key, float min, float max) {
  const float value = Settings::GetFloat(key);
  // Written as a negated "inside" test so that NaN is refused too: each comparison with NaN is
  // false, so "value < min || value > max" would let it through.
  if (!(value >= min && value <= max)) {
    throw UsageError("setting \"" + std::string(key) + "\" wants a number from " +
                     Settings::ToText(min) + " to " + Settings::ToText(max) + ", got " +
                     Settings::ToText(value));
  }
  return value;
}

/// Seconds any simulated ad network delay may take.
constexpr float kMaxAdSeconds = 600;

// Reads the ads.* settings one after another; the first value out of range throws, so a caller
// gets either a fully checked set of options or none.
SimAdNetworks::Options AdOptions() {
  SimAdNetworks::Options ads;
  // The lower bound 0 matters for the cast: -1 would otherwise wrap to 4294967295. The upper bound
  // is the largest 32-bit int.
  ads.seed = static_cast<std::uint32_t>(IntInRange("ads.seed", 0, 2147483647));
  ads.fillRate = FloatInRange("ads.fillRate", 0, 1);
  ads.initSeconds = FloatInRange("ads.initSeconds", 0, kMaxAdSeconds);
  ads.loadSeconds = FloatInRange("ads.loadSeconds", 0, kMaxAdSeconds);
  // The two ad lengths start at 0.1 rather than 0, so a shown ad takes some time; the delays
  // around them may be 0.
  ads.interstitialSeconds = FloatInRange("ads.interstitialSeconds", 0.1f, kMaxAdSeconds);
  ads.rewardedSeconds = FloatInRange("ads.rewardedSeconds", 0.1f, kMaxAdSeconds);
  ads.closeAfterSeconds = FloatInRange("ads.closeAfterSeconds", 0, kMaxAdSeconds);
  ads.skip = Settings::GetBool("ads.skip");
  ads.initFails = Settings::GetBool("ads.initFails");
  ads.loadFails = Settings::GetBool("ads.loadFails");
  ads.showFails = Settings::GetBool("ads.showFails");
  ads.sdkThreads = IntInRange("ads.sdkThreads", 1, 8);
  return ads;
}

// Fills one "ad" trace line from an event. The unit field is left out when the event has none, so
// whatever reads the trace must treat it as optional.
void AddAdTraceFields(const SimAdNetworks::Event& event, TraceLine& line) {
  line.Add("network", event.network)
      .Add("kind", event.kind)
      .Add("event", event.event)
      .Add("outcome", event.outcome);
  if (!event.unit.empty()) line.Add("unit", event.unit);
}

}  // namespace

// Only declares: ranges are checked later, when InstallSimServices and AdOptions read the values.
// The keys are repeated there as plain strings, so a renamed key has to change in both places.
void DeclareServiceSettings() {
  Settings::Declare("analytics.gameKey", std::string(),
                    "Game key of the analytics SDK (32 hex digits; empty for a local build)");
  Settings::Declare("analytics.secretKey", std::string(),
                    "Secret key of the analytics SDK (40 hex digits; empty for a local build)");
  Settings::Declare("analytics.fail", false, "The analytics SDK fails to initialise");
  Settings::Declare("analytics.delayFrames", 2, "Frames until the analytics SDK is initialised");

  Settings::Declare("profile.name", LoginName(), "User name of the local game-services profile");
  Settings::Declare("profile.underage", false, "The local profile belongs to a minor");
  Settings::Declare("gameServices.signInFails", false, "Every sign-in fails");
  Settings::Declare("gameServices.reportFails", false, "Every leaderboard score report fails");
  Settings::Declare("gameServices.delayFrames", 3,
                    "Frames until a sign-in or score report completes");

  // The number is cast straight to ReviewErrorCode on installation, so this list, the range 0 to 4
  // checked there and the enum's values must stay in step.
  Settings::Declare("review.requestError", 0,
                    "Error code of every review-flow request (0 none, 1 store not found, "
                    "2 invalid request, 3 error requesting flow, 4 error launching flow)");
  Settings::Declare("review.outcome", std::string("dismissed"),
                    "How a run without a window answers the review dialog: rated or dismissed");
  Settings::Declare("review.delayFrames", 3, "Frames until a review request or launch completes");

  Settings::Declare("attribution.status", 3,
                    "Tracking-authorisation status given back (0 not determined, 1 restricted, "
                    "2 denied, 3 authorised)");
  Settings::Declare("attribution.delayFrames", 2,
                    "Frames until the tracking-authorisation request completes");

  // A default-constructed Options supplies the defaults, so the simulation's own values are not
  // written out a second time here. The durations are cast to float because FloatInRange reads
  // them back as floats.
  const SimAdNetworks::Options ads;
  Settings::Declare("ads.seed", static_cast<int>(ads.seed),
                    "Seed of the simulated ad networks' fill draws");
  Settings::Declare("ads.fillRate", ads.fillRate, "Chance that an ad load fills (0 to 1)");
  Settings::Declare("ads.initSeconds", static_cast<float>(ads.initSeconds),
                    "Seconds until an ad network's SDK is initialised");
  Settings::Declare("ads.loadSeconds", static_cast<float>(ads.loadSeconds),
                    "Seconds until an ad load completes");
  Settings::Declare("ads.interstitialSeconds", static_cast<float>(ads.interstitialSeconds),
                    "Length of an interstitial ad, seconds");
  Settings::Declare("ads.rewardedSeconds", static_cast<float>(ads.rewardedSeconds),
                    "Length of a rewarded ad, seconds (its reward is earned at the end)");
  Settings::Declare("ads.closeAfterSeconds", static_cast<float>(ads.closeAfterSeconds),
                    "Seconds until an ad on screen may be closed (its close button appears)");
  Settings::Declare("ads.skip", ads.skip,
                    "Without a window, every ad is closed as soon as it may be (skipped)");
  Settings::Declare("ads.initFails", ads.initFails, "The ad networks' SDKs fail to initialise");
  Settings::Declare("ads.loadFails", ads.loadFails, "Every ad load fails");
  Settings::Declare("ads.showFails", ads.showFails, "Every ad show fails");
  Settings::Declare("ads.sdkThreads", ads.sdkThreads,
                    "Threads the ad networks' SDKs call back from");
}

// Works in two halves: first every option is read and checked, then the services are built and
// handed to the registry. The observers keep the bare `trace` pointer, so a non-null trace must
// outlive their use; null means no observers are set.
SimServices InstallSimServices(const std::filesystem::path& dataDir, TraceWriter* trace) {
  SimAnalytics::Options analyticsOptions;
  analyticsOptions.file = dataDir / "analytics.jsonl";
  analyticsOptions.gameKey = Settings::GetString("analytics.gameKey");
  analyticsOptions.secretKey = Settings::GetString("analytics.secretKey");
  analyticsOptions.fail = Settings::GetBool("analytics.fail");
  analyticsOptions.delayFrames = IntInRange("analytics.delayFrames", 1, kMaxDelayFrames);

  SimGameServices::Options gameOptions;
  gameOptions.database = dataDir / "save.db";
  gameOptions.userName = Settings::GetString("profile.name");
  gameOptions.underage = Settings::GetBool("profile.underage");
  gameOptions.signInFails = Settings::GetBool("gameServices.signInFails");
  gameOptions.reportFails = Settings::GetBool("gameServices.reportFails");
  gameOptions.delayFrames = IntInRange("gameServices.delayFrames", 1, kMaxDelayFrames);

  SimReview::Options reviewOptions;
  reviewOptions.requestError =
      static_cast<ReviewErrorCode>(IntInRange("review.requestError", 0, 4));
  const std::string outcome = Settings::GetString("review.outcome");
  // The match is exact, so "Rated" with a capital is refused like any other word.
  if (outcome == "rated") {
    reviewOptions.headlessAnswer = SimReview::Answer::Rated;
  } else if (outcome == "dismissed") {
    reviewOptions.headlessAnswer = SimReview::Answer::Dismissed;
  } else {
    throw UsageError("setting \"review.outcome\" wants rated or dismissed, got \"" + outcome +
                     "\"");
  }
  reviewOptions.delayFrames = IntInRange("review.delayFrames", 1, kMaxDelayFrames);

  SimAttribution::Options attributionOptions;
  attributionOptions.status = IntInRange("attribution.status", 0, 3);
  attributionOptions.delayFrames = IntInRange("attribution.delayFrames", 1, kMaxDelayFrames);

  // Last step that can refuse a setting. A check for a new setting belongs above the first
  // Services::Set, or a bad value would leave some services already installed.
  const SimAdNetworks::Options adOptions = AdOptions();

  SimServices installed;
  auto analytics = std::make_unique<SimAnalytics>(std::move(analyticsOptions));
  // The bare pointer is taken before the move, which leaves `analytics` empty. The same order is
  // kept for the services below.
  installed.analytics = analytics.get();
  if (trace != nullptr) {
    analytics->SetObserver(
        [trace](const nlohmann::ordered_json& event) { trace->Write("analytics", event); });
  }
  Services::Set<IAnalytics>(std::move(analytics));

  auto gameServices = std::make_unique<SimGameServices>(std::move(gameOptions));
  installed.gameServices = gameServices.get();
  Services::Set<IGameServices>(std::move(gameServices));

  auto review = std::make_unique<SimReview>(reviewOptions);
  installed.review = review.get();
  Services::Set<IReview>(std::move(review));

  auto attribution = std::make_unique<SimAttribution>(attributionOptions);
  installed.attribution = attribution.get();
  Services::Set<IAttribution>(std::move(attribution));

  // One simulation serves both the banner and the video service and is also returned to the
  // caller, so `installed.ads` is passed on without being moved from.
  installed.ads = std::make_shared<SimAdNetworks>(adOptions);
  if (trace != nullptr) {
    // The outer lambda outlives this function and so captures `trace` by value; the inner one
    // refers to `event` and may only run during the Write call.
    installed.ads->SetObserver([trace](const SimAdNetworks::Event& event) {
      trace->Write("ad", [&](TraceLine& line) { AddAdTraceFields(event, line); });
    });
  }
  // Needs a current runtime, so the runtime must exist before this function is called.
  installed.ads->TickWith(Runtime::Current());
  Services::Set<IBannerAds>(std::make_unique<SimBannerAds>(installed.ads));
  Services::Set<IVideoAds>(std::make_unique<SimVideoAds>(installed.ads));
  return installed;
}

}  // namespace paw
