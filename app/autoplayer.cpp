// Autoplayer: a tap whenever the player's cat is ready to strike.
#include "app/autoplayer.h"

#include "fighters/cat.h"

namespace paw {

Autoplayer::Autoplayer(Runtime& runtime) : runtime_(runtime) {
  runtime_.AddObserver(*this);
}

Autoplayer::~Autoplayer() {
  runtime_.RemoveObserver(*this);
}

void Autoplayer::OnFrameEnd() {
  for (Cat* cat : FindObjectsOfType<Cat>()) {
    if (!cat->isPlayer || cat->currentState != CatState::Normal) continue;
    InputFrame& next = runtime_.nextInput();
    // Screen centre: where a thumb would tap.
    next.pointerPosition = {Screen::width() * 0.5f, Screen::height() * 0.5f, 0};
    next.pointerDown = true;
    ++taps_;
    return;
  }
}

}  // namespace paw
