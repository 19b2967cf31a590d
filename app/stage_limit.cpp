// StageLimit: one stage per scene load, counted at the end of the frame in which its result
// buttons appeared.
#include "app/stage_limit.h"

#include "screens/ui_manager.h"

namespace paw {

StageLimit::StageLimit(Runtime& runtime, int stages) : runtime_(runtime), stages_(stages) {
  runtime_.AddObserver(*this);
  // Made after a load, it watches that scene at once.
  OnSceneLoaded(runtime_.activeSceneName());
}

StageLimit::~StageLimit() {
  runtime_.RemoveObserver(*this);
}

void StageLimit::OnSceneLoaded(std::string_view) {
  screens_ = FindObjectOfType<UIManager>(/*includeInactive=*/true);
  counted_ = false;
}

void StageLimit::OnFrameEnd() {
  const UIManager* screens = screens_.get();
  if (counted_ || !screens || !screens->resultButtonsShown()) return;
  counted_ = true;
  if (++settled_ >= stages_) runtime_.RequestQuit();
}

}  // namespace paw
