// PrizePreview: the prize screen has two faces. Opened from the main screen it shows how far
// the player is through the group of five levels and the prize at its end, and offers only a
// look at the prize and a way back; opened after a cleared stage it shows the prize progress
// (PrizeUI) that moves the bar on and offers the prize at the end of a group.
#pragma once

#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/ui.h"

namespace paw {

class CommonManager;
class Shop;

class PrizePreview : public Behaviour<PrizePreview> {
 public:
  Ref<CommonManager> commonManager;
  Ref<Shop> shop;
  std::string itemName = "CatSkin";
  /// The face seen from the main screen.
  Ref<GameObject> preview;
  /// The face seen after a cleared stage, holding the PrizeUI.
  Ref<GameObject> progress;
  /// The progress face's words: how many levels are left to the prize.
  Ref<Text> progressText;
  /// The preview's bar: the levels of the group cleared so far.
  Ref<Slider> previewSlider;
  Ref<Text> previewText;
  /// One card per item index: the prize at the end of the group.
  ObjectVector<Ref<GameObject>> cards;
  Ref<Text> cardCaption;

  /// The face for the main screen; the stage has not been played.
  void ShowPreview();
  /// The face after a cleared stage; the prize progress is prepared by PrizeUI.Init.
  void ShowProgress();

 private:
  void ShowPrizeCard();
};

}  // namespace paw
