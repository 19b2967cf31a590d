// The offline-gold panel: a card in the middle of a dimmed screen. Until rewarded ads come,
// the doubled collection pays at once.
#include "scenes/offline_gold_panel.h"

#include <cstdint>
#include <string>

#include "economy/offline_gold.h"
#include "economy/shop.h"
#include "economy/time_stamp.h"
#include "platform/saturating.h"
#include "scenes/game_screens_kit.h"

namespace paw {

namespace {
constexpr char kUnit[] = "TimeStamp.unit";
constexpr char kEarnGold[] = "OfflineGold.earnGold";
/// Gold for coming back: about one and a half cleared stages, three when doubled.
constexpr int kEarnGoldDefault = 150;
constexpr Color kDim{0.75f, 0.78f, 0.86f, 1};
}  // namespace

void DeclareOfflineGoldSettings() {
  Settings::Declare(kUnit, static_cast<int>(TimeStamp{}.unit),
                    "Unit of the absence that earns gold for coming back: 0 seconds, 1 minutes, "
                    "2 hours, 3 days (20 of them are needed)",
                    {0, 3});
  Settings::Declare(kEarnGold, kEarnGoldDefault,
                    "Gold for coming back after an absence (offered doubled; 0 offers none)",
                    {0, 1000000000});
}

void BuildOfflineGold(GameObject& canvas, Shop& shop) {
  auto& stamps = GameObject::Create("TimeStamp").AddComponent<TimeStamp>();
  stamps.unit = static_cast<TimeStamp::TimeUnit>(Settings::GetInt(kUnit));
  auto& offer = GameObject::Create("OfflineGold").AddComponent<OfflineGold>();
  offer.timeStamp = stamps;
  offer.shop = shop;
  offer.earnGold = Settings::GetInt(kEarnGold);

  using UiAnchor::kCenter;
  UiBuilder on(canvas);
  GameObject& panel = AddScreen(on, "offlineUI");
  offer.offlineUI = panel;
  UiBuilder ui(panel);
  ui.AddBackdrop("Backdrop", {0.02f, 0.03f, 0.08f, 0.8f});
  // Over the whole screen and invisible: a press anywhere off the card is the panel's, not a
  // tap that would start the fight underneath.
  Button& shield = ui.AddButton("OfflineShield", "", {kCenter, {0, 0}, {540, 960}}, {0, 0, 0, 0});
  shield.gameObject().GetComponent<RectTransform>()->Stretch();
  ui.AddPanel("Card", {kCenter, {0, 65}, {460, 450}}, {0.16f, 0.18f, 0.26f, 1});
  AddTitle(ui, "Title", "WELCOME BACK!", {0, 222}, 46).color = UiLook::kGold;
  ui.AddLabel("Story", "YOUR CAT FOUND GOLD\nWHILE YOU WERE AWAY", 24,
              {kCenter, {0, 152}, {420, 64}})
      .color = kDim;
  ui.AddCircle("CoinRim", {kCenter, {-78, 55}, {96, 96}}, {0.85f, 0.6f, 0.1f, 1});
  ui.AddCircle("Coin", {kCenter, {-78, 55}, {78, 78}}, UiLook::kGold);
  ui.AddCircle("CoinShine", {kCenter, {-90, 68}, {22, 22}}, {1, 0.95f, 0.7f, 1});
  offer.goldText = ui.AddLabel("goldText", std::to_string(SaturatingMultiply(offer.earnGold, 2)),
                               64, {kCenter, {70, 55}, {200, 80}}, TextAnchor::MiddleLeft);
  offer.goldText->color = UiLook::kGold;
  ui.AddButton("offlineGold2XButton", "COLLECT 2X", {kCenter, {0, -70}, {340, 92}},
               UiLook::kPrimary, 34)
      .onClick.Bind(offer, &OfflineGold::Gain2XGold);
  // Below the card, once the offer has run a moment.
  Button& plain =
      ui.AddButton("originalGoldButton", "NO THANKS, JUST " + std::to_string(offer.earnGold),
                   {kCenter, {0, -235}, {320, 60}}, UiLook::kSecondary, 22);
  plain.onClick.Bind(offer, &OfflineGold::GainOriginalGold);
  offer.originalGoldButton = plain.gameObject();
}

}  // namespace paw
