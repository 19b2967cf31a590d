// The simulated ad networks installed in the current runtime for tests: both SDKs on one
// SimAdNetworks that ticks with the runtime's frames, and every event it reports, as
// "<network> <kind> <event> <outcome> <unit>", for tests to read.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "backends/sim/sim_ad_networks.h"
#include "backends/sim/sim_banner_ads.h"
#include "backends/sim/sim_video_ads.h"
#include "engine/runtime.h"

namespace paw {

struct SimAds {
  explicit SimAds(SimAdNetworks::Options options = Quick())
      : networks(std::make_shared<SimAdNetworks>(options)) {
    networks->SetObserver([this](const SimAdNetworks::Event& e) {
      events.push_back(e.network + " " + e.kind + " " + e.event + " " + e.outcome +
                       (e.unit.empty() ? "" : " " + e.unit));
    });
    networks->TickWith(Runtime::Current());
    auto bannerAds = std::make_unique<SimBannerAds>(networks);
    banner = bannerAds.get();
    Services::Set<IBannerAds>(std::move(bannerAds));
    auto videoAds = std::make_unique<SimVideoAds>(networks);
    video = videoAds.get();
    Services::Set<IVideoAds>(std::move(videoAds));
  }

  ~SimAds() { networks->SetObserver({}); }
  SimAds(const SimAds&) = delete;
  SimAds& operator=(const SimAds&) = delete;

  /// Short times that keep tests quick: everything ready within half a second, ads of one and
  /// two seconds that may be closed after half a second; every load fills.
  static SimAdNetworks::Options Quick() {
    SimAdNetworks::Options options;
    options.fillRate = 1;
    options.initSeconds = 0.1;
    options.loadSeconds = 0.2;
    options.interstitialSeconds = 1;
    options.rewardedSeconds = 2;
    options.closeAfterSeconds = 0.5;
    return options;
  }

  /// The events whose text contains `part`.
  std::vector<std::string> With(const std::string& part) const {
    std::vector<std::string> found;
    for (const std::string& e : events)
      if (e.find(part) != std::string::npos) found.push_back(e);
    return found;
  }

  std::shared_ptr<SimAdNetworks> networks;
  SimBannerAds* banner = nullptr;
  SimVideoAds* video = nullptr;
  std::vector<std::string> events;
};

}  // namespace paw
