// SaveMeUI: the countdown shows the whole seconds left rounded up, so the number changes
// as each second begins, and the ring fills over each second. Truncation toward zero makes
// the last number, 1, stay up from one second before zero to one second after it.
#include "screens/save_me_ui.h"

#include <string>

#include "screens/visibility.h"

namespace paw {

namespace {
/// From this continue screen of the process on, the drag hint is not shown.
constexpr int kHintedStarts = 2;
}  // namespace

void SaveMeUI::Start() {
  ++showReleaseFingerCount;
  if (showReleaseFingerCount > kHintedStarts) SetShown(dragFly.get(), false);
}

void SaveMeUI::Update() {
  time -= Time::deltaTime();
  const int shown = static_cast<int>(time) + 1;
  if (timerText) timerText->text = std::to_string(shown);
  // The image clamps: full once the time has run out.
  if (timerImage) timerImage->fillAmount = static_cast<float>(shown) - time;
  if (shown != curTimeInt) {
    curTimeInt = shown;
    if (shown == 0) SetShown(dragFly.get(), false);
  }
}

void SaveMeUI::Init() {
  time = countTime;
}

}  // namespace paw
