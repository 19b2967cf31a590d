// StageTrace: the stage's part of the trace, recorded by watching the game manager, the
// stage component, the screen manager and the wallet of each loaded scene:
//   scene      the stage's level and kind of opponent, added to the scene event of a scene
//              with a stage component
//   outcome    the game manager's clear and failed flags, whenever either changes
//   screen     the screen shown, whenever the screen manager selects another one
//   stage_end  once per stage, when the stage is settled: cleared or not, the gold won (the
//              wallet's change over the settling) and whether the new-best marker shows
// Everything is read at the end of the frame; the objects are found once per scene load and
// held through Refs.
#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

#include "app/trace_writer.h"
#include "engine/runtime.h"
#include "match/cat_game.h"

namespace paw {

class CommonManager;
class Shop;
class UIManager;

class StageTrace final : public RuntimeObserver {
 public:
  /// Watches `runtime` and details the scene events of `trace` until destroyed; both must
  /// outlive this object.
  StageTrace(TraceWriter& trace, Runtime& runtime);
  ~StageTrace() override;
  StageTrace(const StageTrace&) = delete;
  StageTrace& operator=(const StageTrace&) = delete;

  void OnSceneLoaded(std::string_view name) override;
  void OnFrameEnd() override;

  /// "ENEMY_ANIMAL", "ENEMY_CAT" or "ENEMY_BALL" ("ENEMYTYPE_COUNT" for the count itself).
  static std::string_view EnemyTypeName(CatGame::EnemyType type);
  /// The level and the opponent of the scene now loaded, when it has a stage component.
  static void AddStageDetails(nlohmann::ordered_json& fields);

 private:
  void WatchOutcome();
  void WatchScreen();
  void WatchSettling();

  TraceWriter& trace_;
  Runtime& runtime_;
  Ref<CommonManager> manager_;
  Ref<UIManager> screens_;
  Ref<Shop> wallet_;
  // What the trace last said (or, at a load, what a new stage starts with).
  bool clear_ = false;
  bool failed_ = false;
  Ref<GameObject> screen_;
  bool settled_ = false;
  // The wallet's gold at the end of the frame before the settling.
  int goldBefore_ = 0;
  int gemsBefore_ = 0;
};

}  // namespace paw
