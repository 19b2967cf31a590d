// OfflineGold: gold for coming back. When the game regains focus after the player has been
// away for 20 units of the stamp keeper (20 minutes by default), a panel offers `earnGold`,
// shown doubled; the player takes it doubled, or plain once the plain choice has appeared
// (after the component has run 2 s of game time). The stamp is recorded when the game loses
// focus, when this component goes with its scene, and after every absence that counted.
#pragma once

#include "platform/engine.h"
#include "platform/ui.h"

namespace paw {

class Shop;
class TimeStamp;

class OfflineGold : public Behaviour<OfflineGold> {
 public:
  /// The stamp keeper the absence is measured with.
  Ref<TimeStamp> timeStamp;
  /// The current stamp in units, as the last check read it.
  int currentTimeStampUnit = 0;
  /// The recorded stamp in units, as the last check read it.
  int recordedTimeStampUnit = 0;
  /// Gold for one absence, whatever its length (the plain amount).
  int earnGold = 0;
  /// The panel that offers the gold.
  Ref<GameObject> offlineUI;
  /// Shows the doubled amount on the panel.
  Ref<Text> goldText;
  Ref<Shop> shop;
  /// The control that takes the plain amount.
  Ref<GameObject> originalGoldButton;

 private:
  /// Scaled seconds this component has run.
  float time = 0;

 public:
  /// Absences shorter than this many units count for nothing.
  static constexpr int kLeastAbsenceUnits = 20;
  /// Game seconds before the plain choice appears.
  static constexpr float kPlainChoiceDelay = 2.0f;

  void Start() override;
  void Update() override;
  void OnApplicationFocus(bool hasFocus) override;
  void OnDestroy() override;

  /// The absence test: shows the panel when the player has been away long enough.
  void CheckEarnGold();
  /// Hides the panel and pays earnGold × 2.
  void Gain2XGold();
  /// Hides the panel and pays earnGold.
  void GainOriginalGold();
};

}  // namespace paw
