// OfflineGold: the absence is counted in whole units of both stamps, so it counts unit
// boundaries passed; a short absence leaves the recorded stamp as it was, so absences that
// follow each other add up until one reaches 20 units.
#include "economy/offline_gold.h"

#include <string>

#include "economy/shop.h"
#include "economy/time_stamp.h"
#include "platform/saturating.h"

namespace paw {

void OfflineGold::Start() {
  if (originalGoldButton) originalGoldButton->SetActive(false);
}

void OfflineGold::Update() {
  // The plain choice waits for game time, not for the panel: it is not timed again when the
  // panel opens, and a paused game holds it back.
  if (time > kPlainChoiceDelay && originalGoldButton) originalGoldButton->SetActive(true);
  time += Time::deltaTime();
}

void OfflineGold::OnApplicationFocus(bool hasFocus) {
  if (hasFocus) {
    CheckEarnGold();
  } else if (TimeStamp* stamps = timeStamp.get()) {
    stamps->Record();
  }
}

void OfflineGold::OnDestroy() {
  if (TimeStamp* stamps = timeStamp.get()) stamps->Record();
}

void OfflineGold::CheckEarnGold() {
  TimeStamp* stamps = timeStamp.get();
  if (!stamps) return;
  // In 64 bits, so that an absence still counts after 2038. On a fresh install this records
  // now first, so the first check finds no absence.
  const std::int64_t current = stamps->ToUnit(stamps->CurrentSeconds());
  const std::int64_t recorded = stamps->ToUnit(stamps->RecordedSeconds());
  currentTimeStampUnit = SaturateToInt(current);
  recordedTimeStampUnit = SaturateToInt(recorded);
  if (current - recorded < kLeastAbsenceUnits) return;
  if (earnGold >= 1) {
    if (offlineUI) offlineUI->SetActive(true);
    if (goldText) goldText->text = std::to_string(SaturatingMultiply(earnGold, 2));
  }
  stamps->Record();
}

void OfflineGold::Gain2XGold() {
  if (offlineUI) offlineUI->SetActive(false);
  if (shop) shop->GainGold(SaturatingMultiply(earnGold, 2));
}

void OfflineGold::GainOriginalGold() {
  if (offlineUI) offlineUI->SetActive(false);
  if (shop) shop->GainGold(earnGold);
}

}  // namespace paw
