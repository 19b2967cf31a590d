// ResultBanner: one of the two titles, from this frame's flags.
#include "screens/result_banner.h"

#include "match/common_manager.h"

namespace paw {

void ResultBanner::Update() {
  const CommonManager* manager = commonManager.get();
  const bool failed = manager && manager->isStageFailed;
  const bool clear = manager && !failed && manager->isStageClear;
  if (GameObject* title = clearTitle.get(); title && title->activeSelf() != clear)
    title->SetActive(clear);
  if (GameObject* title = failedTitle.get(); title && title->activeSelf() != failed)
    title->SetActive(failed);
}

}  // namespace paw
