// FrameCommit: one commit at the end of each frame that changed the save.
#include "app/frame_commit.h"

#include "platform/store.h"

namespace paw {

FrameCommit::FrameCommit(Runtime& runtime) : runtime_(runtime) {
  runtime_.AddObserver(*this);
}

FrameCommit::~FrameCommit() {
  runtime_.RemoveObserver(*this);
}

void FrameCommit::OnFrameEnd() {
  if (Services::Get<IStore>().HasPendingChanges()) Store::Save();
}

}  // namespace paw
