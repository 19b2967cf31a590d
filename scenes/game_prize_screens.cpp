// The screens of the prizes: the prize screen with its two faces (the progress through the
// group of five levels seen from the main screen, and the bar that moves on after a cleared
// stage and offers the prize at the end of a group), the win-a-car screen that shows a prize,
// and the garage of the player's cat skins.
#include <string>
#include <vector>

#include "economy/shop.h"
#include "match/common_manager.h"
#include "scenes/cat_skins.h"
#include "scenes/game_screens_kit.h"
#include "screens/garage.h"
#include "screens/prize_preview.h"
#include "screens/prize_showcase.h"
#include "screens/prize_ui.h"
#include "screens/ui_manager.h"
#include "screens/wardrobe.h"

namespace paw {

using UiAnchor::kBottom;
using UiAnchor::kCenter;

namespace {
constexpr Color kCard{0.22f, 0.25f, 0.36f, 0.96f};
constexpr Color kDim{0.75f, 0.78f, 0.86f, 1};
constexpr Color kLockedFace{0.13f, 0.14f, 0.2f, 1};
constexpr Color kBarBack{0.06f, 0.07f, 0.12f, 0.8f};

// A skin's card: its face and name on a panel.
GameObject& AddSkinCard(UiBuilder& ui, const std::string& name, const CatSkin& skin, Vec2 at) {
  GameObject& card = ui.AddGroup(name, {kCenter, at, {230, 250}});
  UiBuilder inside(card);
  inside.AddPanel("Card", {kCenter, {0, 0}, {230, 250}}, kCard);
  AddSkinFace(inside, "Face", skin, {0, 22}, 190);
  inside.AddLabel("Name", skin.name, 26, {kCenter, {0, -96}, {210, 34}}).color = UiLook::kGold;
  return card;
}

// One card per skin at the same place; the screen's component shows the one it needs.
void AddSkinCards(UiBuilder& ui, const std::string& prefix, Vec2 at,
                  ObjectVector<Ref<GameObject>>& cards) {
  const std::vector<CatSkin>& skins = CatSkins();
  cards.reserve(cards.size() + skins.size());
  for (size_t i = 0; i < skins.size(); ++i) {
    GameObject& card = AddSkinCard(ui, prefix + std::to_string(i), skins[i], at);
    card.SetActive(false);
    cards.emplace_back(card);
  }
}

// A bar of the group of five levels, with the four marks between the fifths.
Slider& AddGroupBar(UiBuilder& ui, const std::string& name, Vec2 at) {
  constexpr Vec2 kSize{400, 30};
  Slider& bar = ui.AddBar(name, {kCenter, at, kSize}, UiLook::kGold);
  bar.backgroundColor = kBarBack;
  bar.minValue = 0;
  bar.maxValue = 1;
  for (int i = 1; i < 5; ++i) {
    std::string mark;
    mark.reserve(name.size() + 5);
    mark.append(name).append("Mark").push_back(static_cast<char>('0' + i));
    ui.AddRectangle(std::move(mark),
                    {kCenter,
                     {at.x - kSize.x * 0.5f + kSize.x * 0.2f * static_cast<float>(i), at.y},
                     {3, kSize.y - 6}},
                    {1, 1, 1, 0.3f});
  }
  return bar;
}
}  // namespace

void BuildPrizeScreen(const ScreenTargets& to) {
  GameObject& screen = *to.ui.prizeUI;
  UiBuilder ui(screen);
  ui.AddBackdrop("Backdrop", {0.08f, 0.1f, 0.16f, 0.9f});
  AddTitle(ui, "Title", "PRIZES", {0, 250});
  ui.AddLabel("Hint", "EVERY FIVE LEVELS A NEW COAT", 24, {kCenter, {0, 200}, {500, 32}}).color =
      kDim;

  auto& faces = screen.AddComponent<PrizePreview>();
  faces.commonManager = to.manager;
  faces.shop = to.shop;
  faces.itemName = kCatSkinItem;
  faces.cardCaption = ui.AddLabel("CardCaption", "NEXT PRIZE", 24, {kCenter, {0, 82}, {400, 30}});
  faces.cardCaption->color = UiLook::kGold;
  AddSkinCards(ui, "PrizeCard", {0, -60}, faces.cards);

  // From the main screen: how far through the group, a look at the prize, and back.
  GameObject& preview = ui.AddGroup("PrizePreview", {kCenter, {0, 0}, {540, 960}});
  faces.preview = preview;
  UiBuilder look(preview);
  faces.previewSlider = AddGroupBar(look, "previewSlider", {0, 158});
  faces.previewText =
      look.AddLabel("PreviewText", "CLEAR 5 LEVELS TO WIN", 24, {kCenter, {0, 120}, {500, 30}});
  Button& see = look.AddButton("SeePrizeButton", "SEE PRIZE", {kBottom, {0, 200}, {280, 76}},
                               UiLook::kPrimary);
  // Straight back to the main screen: a back step from here could lead to the prize again.
  AddBackButton(look, "PrizeBackButton")
      .onClick.Bind(to.ui, &UIManager::SelectUI, to.ui.mainUI.get());

  // After a cleared stage: the bar moves on to the next fifth, then the way on or the prize.
  GameObject& progress = ui.AddGroup("PrizeProgress", {kCenter, {0, 0}, {540, 960}});
  progress.SetActive(false);
  faces.progress = progress;
  UiBuilder bar(progress);
  auto& prize = progress.AddComponent<PrizeUI>();
  prize.clearSlider = AddGroupBar(bar, "clearSlider", {0, 158});
  faces.progressText =
      bar.AddLabel("ProgressText", "4 MORE LEVELS TO WIN", 24, {kCenter, {0, 120}, {500, 30}});
  // A ribbon across the foot of the prize's card.
  GameObject& message = bar.AddGroup("unlockMsg", {kCenter, {0, -200}, {320, 50}});
  UiBuilder ribbon(message);
  ribbon.AddPanel("Ribbon", {kCenter, {0, 0}, {320, 50}}, UiLook::kGold).cornerRadius = 10;
  Text& words = ribbon.AddLabel("Text", "IT'S YOURS TO TAKE!", 26, {kCenter, {0, 0}, {320, 50}});
  words.color = {0.35f, 0.2f, 0.05f, 1};
  words.shadowColor = {0, 0, 0, 0};
  prize.unlockMsg = message;
  Button& next = bar.AddButton("PrizeNextButton", "NEXT STAGE", {kBottom, {0, 145}, {320, 90}},
                               UiLook::kPrimary, 32);
  next.onClick.Bind(to.ui, &UIManager::RestartGame);
  prize.nextButton = next.gameObject();
  Button& unlock =
      bar.AddButton("UnlockButton", "UNLOCK", {kBottom, {0, 145}, {320, 90}}, UiLook::kPrimary, 34);
  prize.unlockButton = unlock.gameObject();
  Button& lose = bar.AddButton("LoseItButton", "LOSE IT", {kBottom, {0, 60}, {220, 64}},
                               UiLook::kSecondary, 24);
  lose.onClick.Bind(prize, &PrizeUI::LoseIt);
  prize.loseItButton = lose.gameObject();
  for (const Ref<GameObject>& piece :
       {prize.nextButton, prize.unlockButton, prize.loseItButton, prize.unlockMsg})
    piece->SetActive(false);

  // The win-a-car screen shows the prize: the next one, or the one just won.
  if (PrizeShowcase* showcase = to.ui.winACarUI->GetComponent<PrizeShowcase>()) {
    see.onClick.Bind(*showcase, &PrizeShowcase::ShowNextPrize);
    unlock.onClick.Bind(*showcase, &PrizeShowcase::UnlockPrize);
    if (Button* wear =
            showcase->wearButton ? showcase->wearButton->GetComponent<Button>() : nullptr)
      wear->onClick.Bind(prize, &PrizeUI::SuccessUnlock);
  }
  see.onClick.Bind(to.ui, &UIManager::SelectUI, to.ui.winACarUI.get());
  unlock.onClick.Bind(to.ui, &UIManager::SelectUI, to.ui.winACarUI.get());
}

void BindOpensPrizePreview(Button& button, const ScreenTargets& to) {
  button.onClick.Bind(to.ui, &UIManager::SelectUI, to.ui.prizeUI.get());
  if (auto* faces = to.ui.prizeUI->GetComponent<PrizePreview>())
    button.onClick.Bind(*faces, &PrizePreview::ShowPreview);
}

void BindOpensPrizeProgress(Button& button, const ScreenTargets& to) {
  button.onClick.Bind(to.ui, &UIManager::SelectUI, to.ui.prizeUI.get());
  auto* faces = to.ui.prizeUI->GetComponent<PrizePreview>();
  if (!faces) return;
  button.onClick.Bind(*faces, &PrizePreview::ShowProgress);
  if (PrizeUI* prize = faces->progress ? faces->progress->GetComponent<PrizeUI>() : nullptr)
    button.onClick.Bind(*prize, &PrizeUI::Init);
}

void BuildWinACarScreen(const ScreenTargets& to) {
  GameObject& screen = *to.ui.winACarUI;
  UiBuilder ui(screen);
  ui.AddBackdrop("Backdrop", {0.1f, 0.06f, 0.16f, 0.9f});
  auto& showcase = screen.AddComponent<PrizeShowcase>();
  showcase.shop = to.shop;
  showcase.commonManager = to.manager;
  showcase.itemName = kCatSkinItem;
  showcase.title = AddTitle(ui, "Title", "YOUR NEXT PRIZE", {0, 250});
  showcase.title->color = UiLook::kGold;
  ui.AddCircle("Glow", {kCenter, {0, 30}, {400, 400}}, {1, 0.85f, 0.4f, 0.22f});
  ui.AddCircle("GlowCore", {kCenter, {0, 30}, {300, 300}}, {1, 0.85f, 0.4f, 0.2f});
  AddSkinCards(ui, "ShowcaseCard", {0, 30}, showcase.cards);
  showcase.hint =
      ui.AddLabel("Hint", "CLEAR LEVEL 5 TO WIN IT", 26, {kCenter, {0, -150}, {520, 34}});
  showcase.hint->color = kDim;
  Button& back = AddBackButton(ui, "WinACarBackButton");
  back.onClick.Bind(to.ui, &UIManager::BackToEXScene);
  showcase.backButton = back.gameObject();
  // Bound to the prize screen's progress once it is built: on to the next stage.
  Button& wear = ui.AddButton("WearPrizeButton", "WEAR IT", {kBottom, {0, 150}, {320, 90}},
                              UiLook::kPrimary, 34);
  wear.gameObject().SetActive(false);
  showcase.wearButton = wear.gameObject();
}

void BuildGarageScreen(const ScreenTargets& to) {
  GameObject& screen = *to.ui.garageUI;
  UiBuilder ui(screen);
  ui.AddBackdrop("Backdrop", {0.08f, 0.1f, 0.16f, 0.9f});
  AddTitle(ui, "Title", "GARAGE", {0, 292});
  ui.AddLabel("Hint", "WIN COATS AS PRIZES, OR BUY THEM", 24, {kCenter, {0, 247}, {500, 30}})
      .color = kDim;
  auto& garage = screen.AddComponent<Garage>();
  garage.shop = to.shop;
  garage.wardrobe = to.wardrobe;
  garage.itemName = kCatSkinItem;
  const std::vector<CatSkin>& skins = CatSkins();
  for (size_t i = 0; i < skins.size(); ++i) {
    const int index = static_cast<int>(i);
    // Rows of three between the title and the back button.
    constexpr Vec2 kCardSize{164, 164};
    const Vec2 at{-172.0f + 172.0f * static_cast<float>(index % 3),
                  140.0f - 172.0f * static_cast<float>(index / 3)};
    const std::string id = std::to_string(i);
    GameObject& card = ui.AddGroup("SkinCard" + id, {kCenter, at, kCardSize});
    UiBuilder inside(card);
    Garage::Card entry;
    entry.frame = inside.AddPanel(
        "Frame", {kCenter, {0, 0}, Vec2{kCardSize.x + 6, kCardSize.y + 6}}, {0, 0, 0, 0});
    inside.AddPanel("Card", {kCenter, {0, 0}, Vec2{kCardSize.x - 6, kCardSize.y - 6}}, kCard);
    GameObject& look = inside.AddGroup("Look", {kCenter, {0, 0}, kCardSize});
    UiBuilder owned(look);
    AddSkinFace(owned, "Face", skins[i], {0, 32}, 84);
    owned.AddLabel("Name", skins[i].name, 20, {kCenter, {0, -24}, {160, 26}}).color = UiLook::kGold;
    entry.look = look;
    GameObject& locked = inside.AddGroup("Locked", {kCenter, {0, 0}, kCardSize});
    UiBuilder mystery(locked);
    AddSkinSilhouette(mystery, "Silhouette", kLockedFace, {0, 32}, 84);
    mystery.AddLabel("Mark", "?", 44, {kCenter, {0, 28}, {100, 54}}).color = {0.45f, 0.48f, 0.6f,
                                                                              1};
    mystery.AddLabel("Name", "???", 20, {kCenter, {0, -24}, {160, 26}}).color = kDim;
    entry.locked = locked;
    entry.state = inside.AddLabel("State", Garage::kWearing, 17, {kCenter, {0, -58}, {160, 26}});
    Button& wear = inside.AddButton("WearSkinButton" + id, "WEAR", {kCenter, {0, -56}, {120, 40}},
                                    UiLook::kAccent, 20);
    wear.onClick.Bind(garage, &Garage::Select, index);
    entry.button = wear;
    entry.price = skins[i].price;
    if (entry.price > 0) {
      Button& buy = inside.AddButton("BuySkinButton" + id, Garage::kBuyPrefix,
                                     {kCenter, {0, -56}, {154, 40}}, UiLook::kPrimary, 18);
      buy.onClick.Bind(garage, &Garage::Buy, index);
      entry.buyButton = buy;
    }
    garage.cards.push_back(entry);
  }
  AddBackButton(ui, "GarageBackButton").onClick.Bind(to.ui, &UIManager::BackToEXScene);
}

}  // namespace paw
