// Autoplayer: a tap whenever the player's cat is ready to strike.
#include "app/autoplayer.h"

#include "fighters/cat.h"

namespace paw {

Autoplayer::Autoplayer(Runtime& runtime) : runtime_(runtime) {
  runtime_.AddObserver(*this);
  // Made after a load, it finds that scene's cats at once.
  OnSceneLoaded(runtime_.activeSceneName());
}

Autoplayer::~Autoplayer() {
  runtime_.RemoveObserver(*this);
}

void Autoplayer::OnSceneLoaded(std::string_view) {
  cats_.clear();
  for (Cat* cat : FindObjectsOfType<Cat>(/*includeInactive=*/true))
    cats_.emplace_back(cat);
}

void Autoplayer::OnFrameEnd() {
  for (const Ref<Cat>& ref : cats_) {
    Cat* cat = ref.get();
    if (!cat || !cat->gameObject().activeInHierarchy()) continue;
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
