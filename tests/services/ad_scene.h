// The ads of a stage for the ad tests, built in code: the placeholder network, the banner
// network's adapter, the video network's two units and adapter, and this game's broker over
// them, registered as "AdScene" so that a reload builds it again. The SDKs are the fakes of
// tests/support/fake_ads.h unless a test installs others.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.h"
#include "services/ad_manager_for_this_game.h"
#include "services/new_admob.h"
#include "services/orvo_audience_network.h"
#include "services/orvo_vexa_ads.h"
#include "tests/support/fake_ads.h"
#include "tests/support/fake_services.h"
#include "tests/support/scene_fixture.h"

namespace paw {

class ADManagerAccess {
 public:
  /// The interstitial count lives for the process; each test starts it afresh.
  static void StartCountAfresh() { ADManager::interstitialOrder = 0; }
  static int Count() { return ADManager::interstitialOrder; }
};

struct AdSceneShape {
  bool adsOn = true;
  int frequency = 2;
  float answerSeconds = 60;
};

inline void BuildAdScene(const AdSceneShape& shape) {
  auto& audience = GameObject::Create("AudienceNetwork").AddComponent<OrvoAudienceNetwork>();
  auto& admob = GameObject::Create("NewAdmob").AddComponent<NewAdmob>();
  admob.androidBannerID = "banner-android";
  admob.androidInterstitialID = "interstitial-android";
  admob.androidRewardID = "reward-android";
  auto& interstitial = GameObject::Create("VexaInterstitial").AddComponent<OrvoVexaInterstitial>();
  auto& reward = GameObject::Create("VexaReward").AddComponent<OrvoVexaReward>();
  auto& vexa = GameObject::Create("VexaAds").AddComponent<OrvoVexaAds>();
  vexa.SetGameIds("android-game", "ios-game");
  vexa.interstitial = interstitial;
  vexa.rewardAd = reward;
  auto& broker = GameObject::Create("ADManager").AddComponent<ADManagerForThisGame>();
  broker.audienceNetwork = audience;
  broker.admob = admob;
  broker.vexaAds = vexa;
  broker.isADEnable = shape.adsOn;
  broker.interstitialFrequancy = shape.frequency;
  broker.rewardAnswerSeconds = shape.answerSeconds;
}

/// Records the answers a rewarded request gets; it lives in the scene, so a reload ends it.
class AnswerRecorder : public Behaviour<AnswerRecorder> {
 public:
  void Record(ADManagerForThisGame::RewardAnswer answer) { answers.push_back(answer); }
  std::vector<ADManagerForThisGame::RewardAnswer> answers;
};

class AdScene {
 public:
  /// `rewardedInFirstScene`: the banner network requests its rewarded unit in this test's
  /// first scene too (as in every scene after a process's first).
  explicit AdScene(bool rewardedInFirstScene = true) {
    ADManagerAccess::StartCountAfresh();
    NewAdmob::first = !rewardedInFirstScene;
  }
  ~AdScene() { NewAdmob::first = true; }
  AdScene(const AdScene&) = delete;
  AdScene& operator=(const AdScene&) = delete;

  /// Builds the scene, wakes it and runs its first frame, in which everything starts.
  ADManagerForThisGame& Load(AdSceneShape shape = {}) {
    fixture.LoadScene("AdScene", [shape] { BuildAdScene(shape); });
    fixture.Step();
    return broker();
  }
  /// The video network's SDK reports itself ready and both units loaded.
  void VexaReady() {
    ads.video->CompleteInitialization();
    ads.video->Loaded("Interstitial_Android");
    ads.video->Loaded("Rewarded_Android");
  }
  /// A rewarded request whose answers go to a recorder of this scene.
  AnswerRecorder& RequestAnswered(int typeIndex = 0) {
    auto& recorder = fixture.Spawn<AnswerRecorder>("Answers");
    broker().RequestReward(typeIndex, BindTo(recorder, &AnswerRecorder::Record));
    return recorder;
  }

  ADManagerForThisGame& broker() { return *FindObjectOfType<ADManagerForThisGame>(); }
  NewAdmob& admob() { return *FindObjectOfType<NewAdmob>(); }
  OrvoVexaAds& vexa() { return *FindObjectOfType<OrvoVexaAds>(); }
  OrvoVexaReward& vexaReward() { return *FindObjectOfType<OrvoVexaReward>(); }
  OrvoAudienceNetwork& audience() { return *FindObjectOfType<OrvoAudienceNetwork>(); }
  std::shared_ptr<FakeAdUnit> AdmobUnit(FakeAdUnit::Kind kind) { return ads.banner->Latest(kind); }
  /// The analytics ad events sent, as "ad show <type> <sdk> <placement>".
  std::vector<std::string> AdEvents() const {
    std::vector<std::string> events;
    for (const std::string& call : services.analytics->calls)
      if (call.starts_with("ad ")) events.push_back(call);
    return events;
  }

  SceneFixture fixture;
  FakeServices services;
  FakeAds ads;
};

}  // namespace paw
