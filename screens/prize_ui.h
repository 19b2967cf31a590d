// PrizeUI: the prize progress screen. Levels come in groups of five; each time the screen is
// opened after a stage its bar runs from the level's place in its group to the next fifth.
// After the fifth level of a group the bar reaches the end and the screen offers the prize:
// an unlock message with an unlock button and a lose-it button; otherwise a next button.
// Unlocking and losing the prize both lead on by loading the scene again.
#pragma once

#include "platform/engine.h"
#include "platform/ui.h"

namespace paw {

class CommonManager;

class PrizeUI : public Behaviour<PrizeUI> {
 public:
  /// The progress bar, 0 to 1.
  Ref<Slider> clearSlider;
  /// Shown after the animation when the group is not complete.
  Ref<GameObject> nextButton;
  /// Shown after the animation when the group is complete.
  Ref<GameObject> unlockButton;
  /// Shown when the group is complete, at the earlier of animTime and loseItTime.
  Ref<GameObject> loseItButton;
  Ref<GameObject> unlockMsg;
  /// Seconds the bar takes.
  float animTime = 1;
  /// Seconds after which the lose-it button is shown at the latest.
  float loseItTime = 2;

 private:
  Ref<CommonManager> commonManager;
  float startValue = 0;
  float endValue = 0;
  /// Scaled seconds the screen has been shown in this scene load; opening it again does not
  /// replay the bar.
  float time = 0;
  bool isComplete = false;

 public:
  /// Prepares the screen for the level just played; for the control that opens it.
  void Init();
  /// Shows the unlock message, then loads the scene again.
  void SuccessUnlock();
  /// Loads the scene again.
  void LoseIt();
  void Update() override;
};

}  // namespace paw
