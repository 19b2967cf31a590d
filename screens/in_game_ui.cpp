// InGameUI: the hints count scaled time, so they stand still while the game is paused, and
// only while the HUD is up; the fade and the hint timer go on where they stopped when the
// HUD comes back within the same stage.
#include "screens/in_game_ui.h"

#include "screens/visibility.h"

namespace paw {

namespace {
/// The direction images are fully transparent after this many seconds.
constexpr float kFadeSeconds = 5;
constexpr float kReleaseFingerSeconds = 3;
/// From this HUD of the process on, the player has seen the hints often enough.
constexpr int kHintedStarts = 2;
}  // namespace

void InGameUI::Start() {
  ++showReleaseFingerCount;
  if (showReleaseFingerCount > kHintedStarts) {
    SetShown(releaseFinger.get(), false);
    SetShown(dragFly.get(), false);
  }
}

void InGameUI::Update() {
  curTime += Time::deltaTime();
  // Below 0 past the fade's end, which draws as transparent.
  const float alpha = 1 - curTime / kFadeSeconds;
  if (left) {
    Color faded = left->color;
    faded.a = alpha;
    left->color = faded;
    if (right) right->color = faded;
  }
  if (curTime > kReleaseFingerSeconds) SetShown(releaseFinger.get(), false);
}

}  // namespace paw
