// SaveMeUI: the continue screen's countdown, a number and a ring that fills once a second,
// restarted by Init whenever the screen is selected; and its drag hint, shown in the first
// two continue screens of the process.
#pragma once

#include "platform/engine.h"
#include "platform/ui.h"

namespace paw {

class SaveMeUI : public Behaviour<SaveMeUI> {
 public:
  /// Fills once per second of the countdown.
  Ref<Image> timerImage;
  Ref<Text> timerText;
  /// Length of the countdown, seconds.
  float countTime = 1;

 private:
  float time = 0;
  int curTimeInt = -1;

 public:
  Ref<GameObject> dragFly;

  void Start() override;
  void Update() override;

  /// Restarts the countdown from countTime.
  void Init();
  /// True while the countdown has run out (its remaining time below zero).
  bool IsTimeOver() const { return time < 0; }

  /// How many SaveMeUIs have started since the process began.
  static int StartCount() { return showReleaseFingerCount; }

 private:
  static inline int showReleaseFingerCount = 0;
};

}  // namespace paw
