// ADManagerForThisGame: this game's ad broker. Its hook records the reward type of the last
// request and resumes time once an ad has closed. A rewarded request made with an answer is
// answered exactly once: granted when that request's ad was watched to its end (or ads are
// off), not granted when it closed or failed without the reward, and given up when its network
// never answers, which also resumes a game paused for it.
#pragma once

#include <functional>
#include <optional>

#include "economy/shop.h"
#include "services/ad_manager.h"

namespace paw {

class UIManager;

class ADManagerForThisGame : public Behaviour<ADManagerForThisGame, ADManager> {
 public:
  enum class RewardType { TOOL_TONGUE = 0, TOOL_GUN = 1, TOOL_HAMMER = 2 };

  /// How a rewarded request with an answer ended.
  enum class RewardAnswer {
    Granted,     ///< watched to its end, or ads are off: grant what was offered
    NotWatched,  ///< closed early, skipped, or it could not be shown
    NoAd,        ///< no network had an ad ready
    NoAnswer,    ///< the network never said how the ad ended
  };
  using Answered = std::function<void(RewardAnswer)>;

  ADManagerForThisGame();
  /// A copy holds no screen manager: the broker never uses it, and a reference to it can only
  /// be copied where the class is known, which this folder is not.
  static constexpr bool kReassignable = false;  // copies are written by hand
  ADManagerForThisGame(const ADManagerForThisGame& other);

  /// Copied from rewardIndex by the hook.
  RewardType rewardType = RewardType::TOOL_TONGUE;
  Ref<UIManager> uiManager;
  Ref<Shop> shop;
  /// Real seconds a rewarded request waits for its network to say how its ad ended.
  float rewardAnswerSeconds = 60;

  /// This game's broker does not hide the banner: it stays as the adapter left it.
  void Start() override {}
  void Update() override;
  void ProcessThisGamesReward() override;

  using ADManager::RequestReward;
  /// Requests a rewarded ad for `typeIndex` and calls `answered` once with how it ended (at
  /// once with NoAd when no network could serve it). False, and no request, while another
  /// request waits for its answer. Bind `answered` to its component (BindTo), so that it
  /// reaches nothing once the component is gone.
  bool RequestReward(int typeIndex, Answered answered);
  /// A rewarded request waits for its answer.
  bool rewardPending() const { return pending_.has_value(); }

 private:
  struct Pending {
    Network network = Network::None;
    Answered answered;
    double deadline = 0;
  };
  void AnswerPending();

  std::optional<Pending> pending_;
};

}  // namespace paw
