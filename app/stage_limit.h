// StageLimit: --stages N. It watches the screen manager of each loaded scene and, once N
// stages have been settled (the result buttons shown and the stage gold paid), asks the run
// to end after the frame in which that happened, so the loop stops with the normal exit
// flush. A scene without a screen manager settles no stage.
#pragma once

#include <string_view>

#include "engine/runtime.h"

namespace paw {

class UIManager;

class StageLimit final : public RuntimeObserver {
 public:
  /// Watches `runtime` until destroyed; `stages` is 1 or more.
  StageLimit(Runtime& runtime, int stages);
  ~StageLimit() override;
  StageLimit(const StageLimit&) = delete;
  StageLimit& operator=(const StageLimit&) = delete;

  void OnSceneLoaded(std::string_view name) override;
  void OnFrameEnd() override;

  /// Stages settled so far.
  int settled() const { return settled_; }

 private:
  Runtime& runtime_;
  int stages_;
  int settled_ = 0;
  Ref<UIManager> screens_;
  // The present scene load's stage has been counted.
  bool counted_ = false;
};

}  // namespace paw
