// StageTrace: changes of the stage's flags, screens and settling, as trace events.
#include "app/stage_trace.h"

#include <string>
#include <utility>

#include "economy/shop.h"
#include "match/common_manager.h"
#include "screens/ui_manager.h"

namespace paw {

namespace {

/// Which of the screen manager's screens `screen` is, by the field that holds it: a name
/// tools can rely on whatever the scene calls its objects. Empty for none of them.
std::string_view ScreenRole(const UIManager& screens, const GameObject* screen) {
  const std::pair<const Ref<GameObject>&, std::string_view> roles[] = {
      {screens.mainUI, "mainUI"},       {screens.inGameUI, "inGameUI"},
      {screens.pauseUI, "pauseUI"},     {screens.saveMeUI, "saveMeUI"},
      {screens.resultUI, "resultUI"},   {screens.garageUI, "garageUI"},
      {screens.winACarUI, "winACarUI"}, {screens.coinUI, "coinUI"},
      {screens.prizeUI, "prizeUI"}};
  for (const auto& [ref, role] : roles)
    if (ref.get() == screen) return role;
  return {};
}

}  // namespace

StageTrace::StageTrace(TraceWriter& trace, Runtime& runtime) : trace_(trace), runtime_(runtime) {
  trace_.SetSceneDetails(&StageTrace::AddStageDetails);
  runtime_.AddObserver(*this);
  // Made after a load, it watches that scene at once.
  OnSceneLoaded(runtime_.activeSceneName());
}

StageTrace::~StageTrace() {
  runtime_.RemoveObserver(*this);
  trace_.SetSceneDetails({});
}

std::string_view StageTrace::EnemyTypeName(CatGame::EnemyType type) {
  switch (type) {
    case CatGame::EnemyType::ENEMY_ANIMAL:
      return "ENEMY_ANIMAL";
    case CatGame::EnemyType::ENEMY_CAT:
      return "ENEMY_CAT";
    case CatGame::EnemyType::ENEMY_BALL:
      return "ENEMY_BALL";
    case CatGame::EnemyType::ENEMYTYPE_COUNT:
      break;
  }
  return "ENEMYTYPE_COUNT";
}

void StageTrace::AddStageDetails(nlohmann::ordered_json& fields) {
  // Called as the scene event is written, after the new scene has woken: the game manager
  // has read the level and the stage component has chosen the opponent.
  const CatGame* stage = FindObjectOfType<CatGame>(/*includeInactive=*/true);
  if (!stage) return;
  if (const CommonManager* manager = FindObjectOfType<CommonManager>(/*includeInactive=*/true))
    fields["level"] = manager->level;
  fields["enemyType"] = std::string(EnemyTypeName(stage->enemyType));
}

void StageTrace::OnSceneLoaded(std::string_view) {
  manager_ = FindObjectOfType<CommonManager>(/*includeInactive=*/true);
  screens_ = FindObjectOfType<UIManager>(/*includeInactive=*/true);
  wallet_ = FindObjectOfType<Shop>(/*includeInactive=*/true);
  // A stage starts undecided, on no screen yet, unsettled.
  clear_ = failed_ = false;
  screen_ = nullptr;
  settled_ = false;
  goldBefore_ = wallet_ ? wallet_->GetGold() : 0;
}

void StageTrace::OnFrameEnd() {
  WatchOutcome();
  WatchScreen();
  WatchSettling();
}

void StageTrace::WatchOutcome() {
  const CommonManager* manager = manager_.get();
  if (!manager) return;
  if (manager->isStageClear == clear_ && manager->isStageFailed == failed_) return;
  clear_ = manager->isStageClear;
  failed_ = manager->isStageFailed;
  trace_.Write("outcome",
               [&](TraceLine& line) { line.Add("clear", clear_).Add("failed", failed_); });
}

void StageTrace::WatchScreen() {
  const UIManager* screens = screens_.get();
  if (!screens) return;
  GameObject* shown = screens->selectedUI.get();
  if (shown == screen_.get()) return;
  screen_ = shown;
  if (!shown) return;
  const std::string_view role = ScreenRole(*screens, shown);
  trace_.Write("screen", [&](TraceLine& line) {
    line.Add("name", shown->name);
    if (!role.empty()) line.Add("ui", role);
  });
}

void StageTrace::WatchSettling() {
  const UIManager* screens = screens_.get();
  if (settled_ || !screens) return;
  const int gold = wallet_ ? wallet_->GetGold() : 0;
  const int gems = wallet_ ? wallet_->GetGem() : 0;
  if (!screens->stageSettled()) {
    goldBefore_ = gold;
    gemsBefore_ = gems;
    return;
  }
  settled_ = true;
  // What the screen manager made of the flags as it settled: the next-stage button is shown
  // exactly for a stage it settled as cleared.
  const GameObject* next = screens->nextStageButton.get();
  const CommonManager* manager = manager_.get();
  const bool clear = next ? next->activeSelf() : (manager && manager->isStageClear);
  const Text* best = screens->newBestScore.get();
  const bool newBest = best && best->gameObject().activeSelf();
  trace_.Write("stage_end", [&](TraceLine& line) {
    line.Add("clear", clear)
        .Add("gold", gold - goldBefore_)
        .Add("gems", gems - gemsBefore_)
        .Add("score", manager ? manager->score : 0)
        .Add("newBest", newBest);
  });
}

}  // namespace paw
