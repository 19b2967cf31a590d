// OrvoAudienceNetwork: no SDK stands behind it; every operation is a placeholder.
#include "services/orvo_audience_network.h"

namespace paw {

void OrvoAudienceNetwork::LoadInterstitial() {}
void OrvoAudienceNetwork::ShowInterstitial() {}
void OrvoAudienceNetwork::LoadRewardedVideo() {}
void OrvoAudienceNetwork::ShowRewardedVideo() {}

}  // namespace paw
