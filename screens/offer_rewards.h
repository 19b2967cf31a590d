// OfferRewards: completes what the screens' offers promise. The free gold (300 gold) and the
// free continue (once a level) are paid for by a rewarded ad: they are offered while the ad
// broker has one ready (or ads are off, when they are free), and granted once, when the ad was
// watched to its end; an ad that ends early, fails or never answers grants nothing, and a
// short notice tells the player why. A continue, free or bought with gems, replays the stage
// with the opponent as weak as the lost fight left it; a continue offer whose countdown runs
// out, or that the player declines, goes back to the result.
#pragma once

#include <optional>
#include <string_view>

#include "platform/engine.h"
#include "platform/ui.h"
#include "screens/save_me_ui.h"
#include "services/ad_manager_for_this_game.h"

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
  /// The ad broker; without one the free offers pay at once.
  Ref<ADManagerForThisGame> adManager;
  /// Tells the player why an ad granted nothing: shown for a while, with its words in `notice`.
  Ref<GameObject> noticeUI;
  Ref<Text> notice;
  /// Real seconds the notice stays up.
  float noticeSeconds = 3;

  static constexpr std::string_view kNotWatchedNotice = "NO REWARD:\nTHE AD DIDN'T PLAY TO THE END";
  static constexpr std::string_view kNoAdNotice = "NO AD RIGHT NOW.\nTRY AGAIN LATER";
  static constexpr std::string_view kNoAnswerNotice = "THE AD DIDN'T ANSWER.\nNO REWARD";

  /// Gives the opponent of this stage the energy a continue carried over from the last one,
  /// and hides the free continue where it has been taken for this level.
  void Awake() override;
  /// Offers the free rewards while an ad can pay for them, closes the continue offer once its
  /// countdown has run out (not while its ad plays), and takes the notice down.
  void Update() override;

  void TakeFreeGold();
  void TakeFreeContinue();
  /// Pays the continue's gem price; with too few gems the coins screen opens instead.
  void BuyContinue();
  void DeclineContinue();

  /// The free offers can be taken now.
  bool FreeRewardsOffered() const;
  /// The opponent's energy the next load of `level` starts with, if a continue was taken.
  static std::optional<float> CarriedEnergy(int level);

 private:
  struct Carried {
    int level = 0;
    float opponentEnergy = 0;
  };
  void GrantFreeGold();
  void GrantFreeContinue();
  void OnFreeGoldAnswer(ADManagerForThisGame::RewardAnswer answer);
  void OnFreeContinueAnswer(ADManagerForThisGame::RewardAnswer answer);
  /// True when the answer grants; otherwise the notice says why not.
  bool Granted(ADManagerForThisGame::RewardAnswer answer);
  void ShowNotice(std::string_view text);
  void OfferFreeRewards();
  /// Reloads the stage, keeping what the lost fight took from the opponent.
  void CarryOn();
  float OpponentEnergy() const;
  void SetOpponentEnergy(float energy);

  double noticeUntil_ = 0;

  static inline std::optional<Carried> carried_;
  /// The level whose free continue has been taken: one free continue per level.
  static inline int freeContinueLevel_ = 0;
};

}  // namespace paw
