// ResultBanner: the title of the result screen. It shows the cleared title or the failed
// one from the game manager's outcome flags as they stand (a failure wins a tie), so the
// player reads the outcome the moment the result opens, before the buttons appear.
#pragma once

#include "platform/engine.h"

namespace paw {

class CommonManager;

class ResultBanner : public Behaviour<ResultBanner> {
 public:
  Ref<CommonManager> commonManager;
  Ref<GameObject> clearTitle;
  Ref<GameObject> failedTitle;

  void Update() override;
};

}  // namespace paw
