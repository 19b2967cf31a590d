// InGameUI: the fight HUD's teaching hints. The two direction images fade out over five
// seconds of play, the release-finger hint goes after three, and from the third HUD of the
// process on both hints are hidden from the start.
#pragma once

#include "platform/engine.h"
#include "platform/ui.h"

namespace paw {

class InGameUI : public Behaviour<InGameUI> {
 public:
  Ref<Image> left;
  Ref<Image> right;
  Ref<GameObject> releaseFinger;
  Ref<GameObject> dragFly;

  void Start() override;
  void Update() override;

  /// How many InGameUIs have started since the process began.
  static int StartCount() { return showReleaseFingerCount; }

 private:
  float curTime = 0;
  static inline int showReleaseFingerCount = 0;
};

}  // namespace paw
