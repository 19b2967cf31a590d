// PrizeUI: the bar is drawn from the time before this frame's advance, so the first frame
// shows the start of the range exactly.
#include "screens/prize_ui.h"

#include <algorithm>
#include <cstdint>

#include "match/common_manager.h"
#include "screens/visibility.h"

namespace paw {

namespace {
constexpr int kGroupSize = 5;
constexpr float kGroupStep = 0.2f;
}  // namespace

void PrizeUI::Init() {
  commonManager = FindObjectOfType<CommonManager>();
  // After a cleared stage the manager still holds the level just played: the saved level
  // moves on at once, the manager's only with the next load.
  const std::int64_t level = commonManager ? commonManager->level : 1;
  const int place = static_cast<int>(((level - 1) % kGroupSize + kGroupSize) % kGroupSize);
  startValue = kGroupStep * static_cast<float>(place);
  endValue = startValue + kGroupStep;
  if (place == kGroupSize - 1) isComplete = true;
  SetShown(unlockButton.get(), false);
  SetShown(loseItButton.get(), false);
  SetShown(nextButton.get(), false);
  SetShown(unlockMsg.get(), false);
}

void PrizeUI::SuccessUnlock() {
  SetShown(unlockMsg.get(), true);
  if (CommonManager* manager = commonManager.get()) manager->Restart();
}

void PrizeUI::LoseIt() {
  if (CommonManager* manager = commonManager.get()) manager->Restart();
}

void PrizeUI::Update() {
  // A bar with no length of animation is at its end at once.
  const float fraction = animTime > 0 ? std::clamp(time / animTime, 0.0f, 1.0f) : 1.0f;
  if (Slider* bar = clearSlider.get())
    bar->SetValue(startValue + (endValue - startValue) * fraction);
  time += Time::deltaTime();
  if (isComplete) {
    if (time > animTime) {
      SetShown(unlockMsg.get(), true);
      SetShown(unlockButton.get(), true);
      SetShown(loseItButton.get(), true);
    }
    if (time > loseItTime) SetShown(loseItButton.get(), true);
  } else if (time > animTime) {
    SetShown(nextButton.get(), true);
  }
}

}  // namespace paw
