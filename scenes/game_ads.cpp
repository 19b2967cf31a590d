// The ads of "GameScene". The video network's units are made before the network's adapter:
// they choose their unit ids when they wake, and the adapter starts their loading.
#include "scenes/game_ads.h"

#include <string>

#include "economy/shop.h"
#include "platform/banner_ads.h"
#include "platform/engine.h"
#include "platform/video_ads.h"
#include "screens/ui_manager.h"
#include "services/ad_manager_for_this_game.h"
#include "services/new_admob.h"
#include "services/orvo_audience_network.h"
#include "services/orvo_vexa_ads.h"
#include "services/orvo_vexa_interstitial.h"
#include "services/orvo_vexa_reward.h"

namespace paw {

namespace {
// Publishes the tunable values of the game's ads as settings, then builds the scene objects that
// use them. DeclareGameAdSettings registers each key with its default, and BuildGameAds reads the
// same keys back into freshly made components, so the first belongs before the second. The
// components are linked from the leaves up: the interstitial and reward units go into the video
// adapter, and the adapters go into the broker, which also gets the UI and the shop.
constexpr char kAdEnable[] = "ADManager.isADEnable";
constexpr char kFrequency[] = "ADManager.interstitialFrequancy";
constexpr char kAnswerSeconds[] = "ADManager.rewardAnswerSeconds";
constexpr char kTestAd[] = "NewAdmob.isTestAD";
constexpr char kVexaTestMode[] = "OrvoVexaAds._testMode";
constexpr char kPerPlacement[] = "OrvoVexaAds._enablePerPlacementMode";
constexpr char kAndroidGameId[] = "OrvoVexaAds._androidGameId";
constexpr char kIOsGameId[] = "OrvoVexaAds._iOsGameId";
constexpr char kInterstitialAndroid[] = "OrvoVexaInterstitial._androidAdUnitId";
constexpr char kInterstitialIOs[] = "OrvoVexaInterstitial._iOsAdUnitId";
constexpr char kRewardAndroid[] = "OrvoVexaReward._androidAdUnitId";
constexpr char kRewardIOs[] = "OrvoVexaReward._iOsAdUnitId";

// The banner network's production unit ids, one setting each.
struct UnitIdSetting {
  const char* key;
  // A pointer to member, so one loop can fill six different fields of a NewAdmob without naming
  // them.
  std::string NewAdmob::*field;
  const char* value;
};
// Both functions below walk this table: one declares a row's key with its value, the other copies
// the setting into the row's field. A further unit id therefore needs just a row here.
constexpr UnitIdSetting kAdmobIds[] = {
    {"NewAdmob.androidBannerID", &NewAdmob::androidBannerID,
     "ca-app-pub-4162035750312846/6300978111"},
    {"NewAdmob.androidInterstitialID", &NewAdmob::androidInterstitialID,
     "ca-app-pub-4162035750312846/1033173712"},
    {"NewAdmob.androidRewardID", &NewAdmob::androidRewardID,
     "ca-app-pub-4162035750312846/5224354917"},
    {"NewAdmob.iOSBannerID", &NewAdmob::iOSBannerID, "ca-app-pub-4162035750312846/2934735716"},
    {"NewAdmob.iOSInterstitialID", &NewAdmob::iOSInterstitialID,
     "ca-app-pub-4162035750312846/4411468910"},
    {"NewAdmob.iOSRewardID", &NewAdmob::iOSRewardID, "ca-app-pub-4162035750312846/1712485313"},
};
}  // namespace

void DeclareGameAdSettings() {
  // This broker is never attached to a GameObject. It only lends the default values of its fields,
  // so that they are written down once, in the class.
  const ADManagerForThisGame broker;
  Settings::Declare(kAdEnable, broker.isADEnable,
                    "Ads on (off: the free offers pay at once and no interstitial shows)");
  Settings::Declare(kFrequency, broker.interstitialFrequancy,
                    "Every this-many-th interstitial request shows nothing (1 or less: none)");
  // The last argument gives the bounds, one second to an hour; zero would leave an ad no time to
  // answer.
  Settings::Declare(kAnswerSeconds, broker.rewardAnswerSeconds,
                    "Real seconds a rewarded ad may take to say how it ended before it is given up",
                    {1, 3600});
  Settings::Declare(kTestAd, false, "The banner network uses its maker's public test unit ids");
  // The value is wrapped in std::string because a bare const char* converts to bool more readily
  // than to a string class, which matters wherever overloads tell settings apart by type.
  for (const UnitIdSetting& id : kAdmobIds)
    Settings::Declare(id.key, std::string(id.value), "The banner network's unit id");
  Settings::Declare(kVexaTestMode, false, "The video network's SDK runs in test mode");
  Settings::Declare(kPerPlacement, true, "The video network loads per placement");
  Settings::Declare(kAndroidGameId, std::string("5180731"),
                    "The video network's game id on Android");
  Settings::Declare(kIOsGameId, std::string("5180730"), "The video network's game id on iOS");
  Settings::Declare(kInterstitialAndroid, std::string("Interstitial_Android"),
                    "The video network's interstitial unit on Android");
  Settings::Declare(kInterstitialIOs, std::string("Interstitial_iOS"),
                    "The video network's interstitial unit on iOS");
  Settings::Declare(kRewardAndroid, std::string("Rewarded_Android"),
                    "The video network's rewarded unit on Android");
  Settings::Declare(kRewardIOs, std::string("Rewarded_iOS"),
                    "The video network's rewarded unit on iOS");
}

ADManagerForThisGame& BuildGameAds(UIManager& ui, Shop& shop) {
  auto& audience = GameObject::Create("AudienceNetwork").AddComponent<OrvoAudienceNetwork>();

  auto& admob = GameObject::Create("NewAdmob").AddComponent<NewAdmob>();
  admob.isTestAD = Settings::GetBool(kTestAd);
  // Member access binds tighter than .*, so the assignment reads as admob.*(id.field): the row
  // picks the field, and the text comes from the setting, so a changed setting wins over the
  // table.
  for (const UnitIdSetting& id : kAdmobIds)
    admob.*id.field = Settings::GetString(id.key);

  auto& interstitial = GameObject::Create("VexaInterstitial").AddComponent<OrvoVexaInterstitial>();
  interstitial.SetAdUnitIds(Settings::GetString(kInterstitialAndroid),
                            Settings::GetString(kInterstitialIOs));
  auto& reward = GameObject::Create("VexaReward").AddComponent<OrvoVexaReward>();
  reward.SetAdUnitIds(Settings::GetString(kRewardAndroid), Settings::GetString(kRewardIOs));
  auto& vexa = GameObject::Create("VexaAds").AddComponent<OrvoVexaAds>();
  vexa.SetGameIds(Settings::GetString(kAndroidGameId), Settings::GetString(kIOsGameId));
  vexa.SetTestMode(Settings::GetBool(kVexaTestMode));
  vexa.SetPerPlacementMode(Settings::GetBool(kPerPlacement));
  // The adapter gets its units after its game ids and modes are in place; these two links are how
  // it reaches them.
  vexa.interstitial = interstitial;
  vexa.rewardAd = reward;

  auto& broker = GameObject::Create("ADManager").AddComponent<ADManagerForThisGame>();
  broker.admob = admob;
  broker.vexaAds = vexa;
  broker.audienceNetwork = audience;
  broker.uiManager = ui;
  broker.shop = shop;
  // Without any network's SDK no ad can ever show: the game runs as with ads off.
  broker.isADEnable =
      Settings::GetBool(kAdEnable) && (BannerAds::IsInstalled() || VideoAds::IsInstalled());
  broker.interstitialFrequancy = Settings::GetInt(kFrequency);
  broker.rewardAnswerSeconds = Settings::GetFloat(kAnswerSeconds);
  // The component belongs to its GameObject, not to this function, so the reference stays good
  // after the return.
  return broker;
}

}  // namespace paw
