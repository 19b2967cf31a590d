// AdOverlay: a canvas above the game's screens and dialogs. Each frame it reads the ad on
// screen from the simulated networks; the close button hands the player's close back to them.
#include "app/ad_overlay.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "backends/sim/sim_ad_networks.h"
#include "scenes/ui_builder.h"

namespace paw {

namespace {

using UiAnchor::kBottom;
using UiAnchor::kCenter;
using UiAnchor::kTop;
using UiAnchor::kTopLeft;
using UiAnchor::kTopRight;

constexpr Color kScreen{0.05f, 0.06f, 0.09f, 1};
constexpr Color kBadge{1, 0.84f, 0.2f, 1};
constexpr Color kDim{0.75f, 0.78f, 0.86f, 1};

// What each network's sample ad advertises: a game a cat would play.
struct Creative {
  const char* title;
  const char* tagline;
  Color art;
};
// Only the exact name "Vexa Ads" picks the racing game. Every other name, an empty one included,
// gets the puzzle game, so a new network shows something without a change here.
Creative CreativeFor(const std::string& network) {
  if (network == "Vexa Ads")
    return {"TURBO\nWHISKERS", "RACE YOUR CAT TO THE TOP!", {0.93f, 0.3f, 0.36f, 1}};
  return {"PURRFECT\nPUZZLES", "MATCH THREE, NAP FOREVER", {0.3f, 0.62f, 0.96f, 1}};
}

}  // namespace

// Builds every widget once, with empty texts, and keeps handles to those that change; Update fills
// them in from the ad on screen. The overlay holds `ads` only weakly, so someone else must keep
// the networks alive: once they are gone no ad is shown.
AdOverlay& AdOverlay::Show(std::shared_ptr<SimAdNetworks> ads) {
  // Above the game's screens, the review prompt and the save notice.
  UiBuilder ui = UiBuilder::NewCanvas("AdOverlay", 150);
  GameObject& root = ui.parent();
  DontDestroyOnLoad(root);
  auto& overlay = root.AddComponent<AdOverlay>();
  overlay.ads_ = std::move(ads);

  // The component sits on the root and only this child is switched off, so hiding the ad does not
  // switch off the overlay that has to notice the next one.
  GameObject& screen = ui.AddGroup("AdScreen", {kCenter, {0, 0}, UiLook::kCanvasSize});
  screen.GetComponent<RectTransform>()->Stretch();
  overlay.screen_ = screen;
  UiBuilder s(screen);
  s.AddBackdrop("AdBackdrop", kScreen);
  // Takes every press that falls on the ad, so none reaches the game beneath.
  Button& blocker = s.AddButton("AdBlocker", "", {kCenter, {0, 0}, UiLook::kCanvasSize});
  // Fully transparent: the button is there for its area, not its looks.
  blocker.color = {0, 0, 0, 0};
  blocker.gameObject().GetComponent<RectTransform>()->Stretch();

  s.AddPanel("AdBadge", {kTopLeft, {24, -24}, {64, 36}}, kBadge).cornerRadius = 8;
  s.AddLabel("AdBadgeText", "AD", 22, {kTopLeft, {24, -24}, {64, 36}}).color = {0.1f, 0.1f, 0.1f,
                                                                                1};
  overlay.network_ =
      s.AddLabel("AdNetwork", "", 24, {kTopLeft, {100, -24}, {300, 36}}, TextAnchor::MiddleLeft);
  overlay.kind_ = s.AddLabel("AdKind", "", 20, {kTop, {0, -90}, {500, 30}});
  overlay.kind_->color = kDim;

  overlay.art_ = s.AddPanel("AdArt", {kCenter, {0, 150}, {340, 340}});
  overlay.art_->cornerRadius = 40;
  // Built inside the art panel, so the offsets below count from the panel's centre. The sun, 90
  // wide at 105, ends at 150, within the panel's half width of 170.
  UiBuilder art(overlay.art_->gameObject());
  constexpr Color kFur{0.98f, 0.72f, 0.35f, 1};
  constexpr Color kDark{0.12f, 0.12f, 0.14f, 1};
  art.AddCircle("AdArtSun", {kCenter, {105, 105}, {90, 90}}, {1, 0.9f, 0.45f, 0.9f});
  art.AddCircle("AdArtEarL", {kCenter, {-62, 40}, {52, 52}}, kFur);
  art.AddCircle("AdArtEarR", {kCenter, {62, 40}, {52, 52}}, kFur);
  art.AddCircle("AdArtHead", {kCenter, {0, -35}, {170, 150}}, kFur);
  art.AddCircle("AdArtEyeL", {kCenter, {-34, -20}, {26, 30}}, kDark);
  art.AddCircle("AdArtEyeR", {kCenter, {34, -20}, {26, 30}}, kDark);
  art.AddCircle("AdArtNose", {kCenter, {0, -52}, {20, 14}}, {0.95f, 0.45f, 0.5f, 1});
  // Whiskers, three a side, reaching past the face.
  for (int i = 0; i < 3; ++i) {
    // Gives heights of -56, -66 and -76. A left whisker, 80 wide around -80, runs from -120 to
    // -40, and the head's edge is at -85, so 35 units stick out.
    const float y = -56.0f - 10.0f * static_cast<float>(i);
    art.AddRectangle("AdArtWhiskerL" + std::to_string(i), {kCenter, {-80, y}, {80, 3}}, kDark);
    art.AddRectangle("AdArtWhiskerR" + std::to_string(i), {kCenter, {80, y}, {80, 3}}, kDark);
  }
  // Tall enough for the two-line titles: it spans -155 to -25, just under the art, which ends at
  // -20, and above the tagline, which begins at -163.
  overlay.title_ = s.AddLabel("AdTitle", "", 48, {kCenter, {0, -90}, {500, 130}});
  overlay.title_->shadowColor = {0, 0, 0, 0.6f};
  overlay.tagline_ = s.AddLabel("AdTagline", "", 24, {kCenter, {0, -180}, {500, 34}});
  overlay.tagline_->color = kDim;
  s.AddPanel("AdInstall", {kCenter, {0, -262}, {300, 70}}, UiLook::kPlayerEnergy);
  s.AddLabel("AdInstallText", "PLAY FREE", 30, {kCenter, {0, -262}, {300, 70}});

  Slider& progress = s.AddBar("AdProgress", {kBottom, {0, 96}, {480, 14}}, UiLook::kGold);
  // The bar runs over a share from 0 to 1, which is what Update hands it.
  progress.minValue = 0;
  progress.maxValue = 1;
  overlay.progress_ = progress;
  overlay.remaining_ = s.AddLabel("AdRemaining", "", 22, {kBottom, {0, 60}, {480, 30}});
  overlay.remaining_->color = kDim;

  // Added after the blocker, so that it lies above it and gets its own presses.
  Button& close = s.AddButton("AdCloseButton", "\u00d7", {kTopRight, {-24, -24}, {64, 64}},
                              {0.2f, 0.22f, 0.28f, 0.95f}, 32);
  close.cornerRadius = 32;
  close.onClick.Bind(overlay, &AdOverlay::Close);
  overlay.close_ = close.gameObject();

  screen.SetActive(false);
  return overlay;
}

// Polls rather than being told: the screen's state is worked out afresh each frame from what the
// networks report, so no event can be missed when an ad starts, ends or follows another.
void AdOverlay::Update() {
  // Held until the method returns, so the networks cannot be destroyed while `showing` points into
  // them.
  const std::shared_ptr<SimAdNetworks> ads = ads_.lock();
  // Read in place: a copy would copy the ad's names every frame it shows.
  const SimAdNetworks::Showing* showing = ads ? ads->onScreen() : nullptr;
  if (screen_ && screen_->activeSelf() != (showing != nullptr))
    screen_->SetActive(showing != nullptr);
  // The old ad's texts stay in the hidden widgets; the pass that shows the screen again also
  // rewrites them.
  if (!showing) return;

  const bool rewarded = showing->kind == SimAdNetworks::Kind::Rewarded;
  const Creative creative = CreativeFor(showing->network);
  if (network_) network_->text = showing->network;
  if (kind_)
    kind_->text = rewarded ? "REWARDED AD: WATCH TO THE END FOR YOUR REWARD" : "ADVERTISEMENT";
  if (title_) title_->text = creative.title;
  if (tagline_) tagline_->text = creative.tagline;
  if (art_) art_->color = creative.art;
  // A length of zero or less counts as one second, which keeps the division below defined.
  const double length = showing->length > 0 ? showing->length : 1;
  if (progress_) progress_->SetValueWithoutNotify(static_cast<float>(showing->elapsed / length));
  // Rounded up, so 0 appears only when the ad has run out: at 12.4 of 30 seconds, 17.6 are left
  // and 18 is shown. Past the end it stays at 0.
  const int left = static_cast<int>(std::ceil(std::max(0.0, length - showing->elapsed)));
  if (remaining_)
    remaining_->text = (rewarded ? "REWARD IN " : "AD ENDS IN ") + std::to_string(left) + " S";
  // Set both ways every frame, so the button shown for one ad is hidden again at the start of the
  // next that cannot be closed yet.
  if (close_) close_->SetActive(showing->elapsed >= showing->closeAfter);
}

// Leaves the widgets alone: the screen goes away in the next Update that finds no ad on screen.
// Without networks it does nothing.
void AdOverlay::Close() {
  if (const std::shared_ptr<SimAdNetworks> ads = ads_.lock()) ads->CloseShowing();
}

}  // namespace paw
