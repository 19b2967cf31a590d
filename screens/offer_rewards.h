// OfferRewards: completes what the screens' offers promise. The free gold pays 300 gold;
// the free continue (once a level) and the continue bought with gems replay the stage with
// the opponent as weak as the lost fight left it; a continue offer whose countdown runs
// out, or that the player declines, goes back to the result. Until rewarded ads exist the
// free offers pay at once.
#pragma once

#include <optional>

#include "platform/engine.h"
#include "screens/save_me_ui.h"

namespace paw {

class CatGame;
class CommonManager;
class Shop;
class UIManager;

class OfferRewards : public Behaviour<OfferRewards> {
 public:
  Ref<CommonManager> commonManager;
  Ref<UIManager> uiManager;
  Ref<Shop> shop;
  /// Made before this component, so its stage is set up when a continue is carried over.
  Ref<CatGame> catGame;
  /// The continue screen's countdown.
  Ref<SaveMeUI> countdown;
  /// Shown again when the continue offer closes unanswered.
  Ref<GameObject> resultUI;

  /// Gives the opponent of this stage the energy a continue carried over from the last one,
  /// and hides the free continue where it has been taken for this level.
  void Awake() override;
  /// Closes the continue offer once its countdown has run out.
  void Update() override;

  void TakeFreeGold();
  void TakeFreeContinue();
  /// Pays the continue's gem price; with too few gems the coins screen opens instead.
  void BuyContinue();
  void DeclineContinue();

  /// The opponent's energy the next load of `level` starts with, if a continue was taken.
  static std::optional<float> CarriedEnergy(int level);

 private:
  struct Carried {
    int level = 0;
    float opponentEnergy = 0;
  };
  /// Reloads the stage, keeping what the lost fight took from the opponent.
  void CarryOn();
  float OpponentEnergy() const;
  void SetOpponentEnergy(float energy);

  static inline std::optional<Carried> carried_;
  /// The level whose free continue has been taken: one free continue per level.
  static inline int freeContinueLevel_ = 0;
};

}  // namespace paw
