// The window's ad overlay: hidden until an ad is on screen, then the network's name, the kind
// of ad, how much has played and how long is left; the close button only once the ad may be
// closed, closing it early as a skip; every press taken while it is up; gone when the ad ends,
// across scene loads.
#include "app/ad_overlay.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/ui.h"
#include "scenes/ui_builder.h"
#include "tests/support/scene_fixture.h"
#include "tests/support/sim_ads.h"

namespace paw {
namespace {

class AdOverlayTest : public ::testing::Test {
 protected:
  AdOverlayTest() {
    sim_.networks->SetInteractive(true);
    AdOverlay::Show(sim_.networks);
    // A control of the game right under the middle of the overlay.
    UiBuilder game = UiBuilder::NewCanvas("GameCanvas");
    game.AddButton("GameButton", "PLAY", {UiAnchor::kCenter, {0, 0}, {200, 100}});
  }

  bool Shown() { return GameObject::Find("AdScreen", true)->activeSelf(); }
  std::string TextOf(const char* name) {
    return GameObject::Find(name)->GetComponent<Text>()->text;
  }
  bool CloseShown() {
    GameObject* close = GameObject::Find("AdCloseButton", true);
    return close && close->activeInHierarchy();
  }
  /// The control a press in the middle of the window would take.
  std::string ControlInTheMiddle() {
    Selectable* control = EventSystem::ControlAt({270, 480, 0});
    return control ? control->gameObject().name : "";
  }
  std::shared_ptr<IRewardedAd> LoadedRewarded() {
    auto unit = sim_.banner->CreateRewardedAd("reward-unit");
    unit->LoadAd({});
    fixture_.Simulate(0.3f);
    return unit;
  }

  SceneFixture fixture_;
  SimAds sim_;
};

TEST_F(AdOverlayTest, ARewardedAdShowsItsNetworkProgressAndTheCloseOnlyOnceAllowed) {
  fixture_.Step();
  EXPECT_FALSE(Shown());
  EXPECT_EQ(ControlInTheMiddle(), "GameButton");
  auto unit = LoadedRewarded();
  unit->Show();
  fixture_.Step();
  ASSERT_TRUE(Shown());
  EXPECT_EQ(TextOf("AdNetwork"), "Admob");
  EXPECT_NE(TextOf("AdKind").find("REWARD"), std::string::npos);
  EXPECT_EQ(TextOf("AdRemaining"), "REWARD IN 2 S");
  EXPECT_FALSE(CloseShown());
  EXPECT_EQ(ControlInTheMiddle(), "AdBlocker") << "the game beneath takes no press";

  fixture_.Simulate(1);
  EXPECT_TRUE(CloseShown());
  const Slider* progress = GameObject::Find("AdProgress")->GetComponent<Slider>();
  EXPECT_NEAR(progress->value(), 0.5f, 0.05f);
  EXPECT_EQ(TextOf("AdRemaining"), "REWARD IN 1 S");
  ASSERT_TRUE(EventSystem::Click("AdCloseButton"));
  fixture_.Step(2);
  EXPECT_FALSE(Shown());
  EXPECT_EQ(sim_.With("close"),
            std::vector<std::string>{"admob rewarded close skipped reward-unit"});
  EXPECT_TRUE(sim_.With("reward earned").empty()) << "closed early: no reward";
  EXPECT_EQ(ControlInTheMiddle(), "GameButton");
}

TEST_F(AdOverlayTest, AnAdWatchedToItsEndGoesByItselfAndStaysUpAcrossASceneLoad) {
  auto unit = LoadedRewarded();
  unit->Show();
  fixture_.Step();
  fixture_.LoadScene("Next", [] {});
  fixture_.Step();
  EXPECT_TRUE(Shown()) << "the ad is above the scene, not part of it";
  fixture_.Simulate(2.1f);
  EXPECT_FALSE(Shown());
  EXPECT_EQ(sim_.With("reward earned").size(), 1u);
}

TEST_F(AdOverlayTest, AnInterstitialShowsTheOtherNetworksName) {
  sim_.video->Initialize("game", false, true, nullptr);
  fixture_.Simulate(0.2f);
  sim_.video->Load("Interstitial_Android", nullptr);
  fixture_.Simulate(0.3f);
  sim_.video->Show("Interstitial_Android", nullptr);
  fixture_.Step();
  ASSERT_TRUE(Shown());
  EXPECT_EQ(TextOf("AdNetwork"), "Vexa Ads");
  EXPECT_EQ(TextOf("AdKind"), "ADVERTISEMENT");
  EXPECT_EQ(TextOf("AdRemaining"), "AD ENDS IN 1 S");
}

}  // namespace
}  // namespace paw
