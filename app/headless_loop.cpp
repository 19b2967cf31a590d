// HeadlessLoop: frame k gets its scripted input and focus changes just before it runs.
#include "app/headless_loop.h"

namespace paw {

HeadlessLoop::HeadlessLoop(Runtime& runtime, double dt, std::optional<int> frames,
                           const InputScript* script, InputScript::Hooks hooks)
    : runtime_(runtime), dt_(dt), frames_(frames), script_(script), hooks_(std::move(hooks)) {}

void HeadlessLoop::Run() {
  for (int frame = 1; !frames_ || frame <= *frames_; ++frame) {
    if (runtime_.quitRequested()) return;
    if (script_) {
      const InputFrame before = scripted_;
      script_->Apply(frame, scripted_, hooks_);
      InputScript::Overlay(scripted_, before, runtime_.nextInput());
    }
    runtime_.Frame(dt_);
  }
}

}  // namespace paw
