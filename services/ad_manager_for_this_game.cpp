// ADManagerForThisGame: a pending request is answered from the flags its own network raised in
// the frame's outcome, so a late or duplicated notification of an earlier ad (or an
// interstitial closing meanwhile) cannot answer it, and an answer is given once.
#include "services/ad_manager_for_this_game.h"

#include <utility>

namespace paw {

ADManagerForThisGame::ADManagerForThisGame() {
  isADEnable = true;
  interstitialFrequancy = 2;
}

ADManagerForThisGame::ADManagerForThisGame(const ADManagerForThisGame& other)
    : Behaviour(other),
      rewardType(other.rewardType),
      shop(other.shop),
      rewardAnswerSeconds(other.rewardAnswerSeconds) {}

void ADManagerForThisGame::Update() {
  ADManager::Update();
}

void ADManagerForThisGame::ProcessThisGamesReward() {
  rewardType = static_cast<RewardType>(rewardIndex);
  if (isAdClosed) Time::HoldPause(PauseHolder::Ad, false);
  AnswerPending();
}

bool ADManagerForThisGame::RequestReward(int typeIndex, Answered answered) {
  if (pending_) return false;
  ADManager::RequestReward(typeIndex);
  if (lastRewardNetwork() == Network::None) {
    if (answered) answered(RewardAnswer::NoAd);
    return true;
  }
  pending_ = Pending{lastRewardNetwork(), std::move(answered),
                     Time::realtimeSinceStartup() + double{rewardAnswerSeconds}};
  return true;
}

void ADManagerForThisGame::AnswerPending() {
  if (!pending_) return;
  const Gathered& from = gathered(pending_->network);
  RewardAnswer answer;
  if (from.success) {
    answer = RewardAnswer::Granted;
  } else if (from.closed || from.failed) {
    answer = RewardAnswer::NotWatched;
  } else if (Time::realtimeSinceStartup() >= pending_->deadline) {
    answer = RewardAnswer::NoAnswer;
    // The network that paused the game for its ad will not resume it.
    if (pending_->network == Network::Admob) Time::HoldPause(PauseHolder::Ad, false);
  } else {
    return;
  }
  Answered answered = std::move(pending_->answered);
  pending_.reset();
  if (answered) answered(answer);
}

}  // namespace paw
